/*
 * Turns a level, a mode and a page number into the replay list on screen. A change of level or
 * mode goes back to the first page and runs Refresh, which rebuilds listed_ and ends in ShowPage;
 * a page change runs ShowPage alone and reads no files. ShowPage and WatchRow must map a row to an
 * entry the same way, page_ times the number of rows plus the position, or a click would start
 * another replay than the one shown.
 */
#include "game/menus/ReplaysPanel.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>

#include "engine/core/Log.h"
#include "engine/core/Registration.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/core/Services.h"
#include "engine/prefs/PrefStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Text.h"
#include "game/menus/LevelManager.h"
#include "game/menus/MainMenuManager.h"
#include "game/replay/ReplayStore.h"

namespace game {

using namespace engine;

REGISTER_BEHAVIOUR(ReplaysPanel)
    .Setting("levelLabel", &ReplaysPanel::levelLabel)
    .Setting("modeLabel", &ReplaysPanel::modeLabel)
    .Setting("emptyLabel", &ReplaysPanel::emptyLabel)
    .Setting("pageLabel", &ReplaysPanel::pageLabel)
    .Setting("newerButton", &ReplaysPanel::newerButton)
    .Setting("olderButton", &ReplaysPanel::olderButton)
    .Setting("rows", &ReplaysPanel::rows)
    .Operation("Refresh", &ReplaysPanel::Refresh)
    .Operation("NextLevel", &ReplaysPanel::NextLevel)
    .Operation("PreviousLevel", &ReplaysPanel::PreviousLevel)
    .Operation("NextMode", &ReplaysPanel::NextMode)
    .Operation("PreviousMode", &ReplaysPanel::PreviousMode)
    .Operation("NewerPage", &ReplaysPanel::NewerPage)
    .Operation("OlderPage", &ReplaysPanel::OlderPage)
    .Operation("WatchRow", &ReplaysPanel::WatchRow);

namespace {

// The mode arrows step through this order, and FREE is not in it, so mode() cannot return it.
constexpr std::array kModes{GameMode::CIRCUIT, GameMode::RANDOM, GameMode::TIMETRIAL};

constexpr Colour kTitleColour{0.92f, 0.95f, 1.0f, 1.0f};
constexpr Colour kFiguresColour{0.8f, 0.88f, 1.0f, 1.0f};
constexpr Colour kBestColour{1.0f, 0.82f, 0.3f, 1.0f};
constexpr Colour kFinishedColour{0.45f, 0.9f, 0.5f, 1.0f};
constexpr Colour kUnfinishedColour{0.7f, 0.74f, 0.82f, 1.0f};
constexpr Colour kBrokenColour{1.0f, 0.35f, 0.3f, 1.0f};

void SetLabel(const Ref<Text>& label, std::string text) {
  if (Text* t = label.get()) t->SetText(std::move(text));
}

// Looks a text up by its full name: for a row named "Replay 1" and the part "Title" that is
// "Replay 1 Title". Gives null when the row, the object or its Text is absent, so callers check
// each result.
Text* TextOf(const SceneObject* row, std::string_view part, const Behaviour& from) {
  if (!row) return nullptr;
  SceneObject* found = from.Find(row->name() + " " + std::string(part));
  return found ? found->GetComponent<Text>() : nullptr;
}

// Brings an index that ran off either end back into 0..count-1. The remainder of a negative number
// is never positive in C++, so n is added before the second one: with 5 entries, -1 gives 4 and 5
// gives 0. An empty list gives 0 instead of dividing by zero.
std::int32_t Wrapped(std::int32_t value, std::size_t count) {
  const auto n = static_cast<std::int32_t>(count);
  return n == 0 ? 0 : ((value % n) + n) % n;
}

}  // namespace

// The result is never empty, as the fixed list stands in when LevelManager is absent or has no
// levels; Refresh indexes it without a check.
std::vector<Level> ReplaysPanel::Levels() const {
  if (const auto* levels = object().GetComponent<LevelManager>(); levels && !levels->Levels.empty()) {
    return levels->Levels;
  }
  return {Level::Park, Level::Industrial, Level::Hills, Level::Skatepark, Level::Forest};
}

GameMode ReplaysPanel::mode() const { return kModes[static_cast<std::size_t>(Wrapped(mode_, kModes.size()))]; }

void ReplaysPanel::ShowLevel(std::int32_t level) {
  level_ = Wrapped(level, Levels().size());
  page_ = 0;
  Refresh();
  // Keyboard and gamepad players start on the newest replay; with none, the menu's first control
  // of the panel (the level arrow) takes the selection.
  EventSystem* events = EventSystem::Find(world());
  if (!events || rows.empty() || !rows.front() || !rows.front()->activeInHierarchy()) return;
  // ShowPage leaves the first row active only when listed_ has an entry for it, so front() exists
  // here.
  if (listed_.front().readable()) events->SetSelected(rows.front().get());
}

void ReplaysPanel::Refresh() {
  const std::vector<Level> levels = Levels();
  level_ = Wrapped(level_, levels.size());
  const std::string level(LevelName(levels[static_cast<std::size_t>(level_)]));
  SetLabel(levelLabel, UpperCase(level));
  SetLabel(modeLabel, ReplayModeCaption(mode()));
  listed_.clear();
  const PrefStore& store = prefs();
  // Saved state in memory only (a test, a browser without storage): nothing is kept to list.
  if (store.persistent()) listed_ = ReplayRows(ReplayStore(ReplayStore::RootBeside(store.path())), level, mode());
  // A shorter list can leave page_ past its end: index 2 becomes 1 when only two pages remain.
  // PageCount is at least 1, so the upper bound does not fall below 0.
  page_ = std::clamp(page_, 0, PageCount() - 1);
  ShowPage();
}

// Rounds up, so 9 entries at 4 rows a page make (9 + 3) / 4 = 3 pages. An empty list still counts
// as one page, and a panel without rows divides by 1, not 0.
std::int32_t ReplaysPanel::PageCount() const {
  const std::size_t perPage = std::max<std::size_t>(rows.size(), 1);
  return std::max<std::int32_t>(1, static_cast<std::int32_t>((listed_.size() + perPage - 1) / perPage));
}

void ReplaysPanel::ShowPage() {
  // With 4 rows, page index 2 starts at entry 8; of 9 entries only the first row is then used and
  // the others are hidden.
  const std::size_t first = static_cast<std::size_t>(page_) * rows.size();
  for (std::size_t i = 0; i < rows.size(); ++i) {
    SceneObject* row = rows[i].get();
    if (!row) continue;
    const bool used = first + i < listed_.size();
    row->SetActive(used);
    if (!used) continue;
    const ReplayRow& entry = listed_[first + i];
    // An unreadable file stays in the list, dimmed and out of the navigation's way.
    if (auto* button = row->GetComponent<Button>()) button->interactable = entry.readable();
    Text* title = TextOf(row, "Title", *this);
    Text* figures = TextOf(row, "Figures", *this);
    Text* status = TextOf(row, "Status", *this);
    if (title) {
      title->SetText(entry.title);
      title->colour = entry.readable() ? kTitleColour : kBrokenColour;
    }
    if (figures) {
      figures->SetText(entry.figures);
      figures->colour = entry.readable() ? kFiguresColour : kBrokenColour;
    }
    if (status) {
      status->SetText(entry.status);
      status->colour = entry.best ? kBestColour : entry.status == "FINISHED" ? kFinishedColour : kUnfinishedColour;
    }
  }
  if (Text* empty = emptyLabel.get()) {
    empty->object().SetActive(listed_.empty());
  }
  const std::int32_t pages = PageCount();
  SetLabel(pageLabel, pages > 1 ? fmt::format("{} / {}", page_ + 1, pages) : std::string());
  // Both arrows disappear on a single page; with more, the one that would lead past an end stays
  // visible but cannot be used.
  for (auto [button, possible] : {std::pair{newerButton.get(), page_ > 0}, std::pair{olderButton.get(), page_ + 1 < pages}}) {
    if (!button) continue;
    button->SetActive(pages > 1);
    if (auto* b = button->GetComponent<Button>()) b->interactable = possible;
  }
}

void ReplaysPanel::NextLevel() {
  // This can leave level_ one past the last level; Refresh wraps it to 0 before it is used.
  ++level_;
  page_ = 0;
  Refresh();
}

void ReplaysPanel::PreviousLevel() {
  // From level 0 this gives -1, which Refresh turns into the last level.
  --level_;
  page_ = 0;
  Refresh();
}

void ReplaysPanel::NextMode() {
  mode_ = Wrapped(mode_ + 1, kModes.size());
  page_ = 0;
  Refresh();
}

void ReplaysPanel::PreviousMode() {
  mode_ = Wrapped(mode_ - 1, kModes.size());
  page_ = 0;
  Refresh();
}

void ReplaysPanel::NewerPage() {
  if (page_ > 0) --page_;
  ShowPage();
}

void ReplaysPanel::OlderPage() {
  if (page_ + 1 < PageCount()) ++page_;
  ShowPage();
}

void ReplaysPanel::WatchRow(std::int32_t onPage) {
  // Computed in 64 bits so that a large position cannot overflow before the range check. Position
  // 2 on page index 1 with 4 rows is entry 6.
  const std::int64_t index = static_cast<std::int64_t>(page_) * static_cast<std::int64_t>(rows.size()) + onPage;
  // A negative position is refused by itself, since on a later page it could still give a valid
  // index, that of an earlier page's entry.
  if (onPage < 0 || index < 0 || index >= static_cast<std::int64_t>(listed_.size())) {
    log().Warning(fmt::format("WatchRow: there is no row {} on this page", onPage));
    return;
  }
  const ReplayRow& row = listed_[static_cast<std::size_t>(index)];
  if (!row.readable()) {
    if (auto* menu = object().GetComponent<MainMenuManager>()) menu->PlayError();
    return;
  }
  application().WatchReplay(row.file);
}

}  // namespace game
