/*
 * Turns the text of a timed script into a list of checked commands sorted by time, or into one
 * error message for the first bad line. ParseScript cuts the text into lines, SplitScriptLine cuts
 * a line into words, ParseScriptTime reads the time, and LineParser picks a handler by the third
 * word to fill one ScriptCommand. Types, operations, fields and keys are looked up while parsing,
 * so types must be registered beforehand. Scene objects stay plain names, to be found when the
 * command runs.
 */
#include "engine/app/Script.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <fmt/format.h>

#include "engine/core/Reflection.h"
#include "engine/core/SettingTraits.h"

namespace engine {

std::string EscapeScriptText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    // Where char is signed, a UTF-8 byte of 0x80 or more would be negative and pass the `< 0x20`
    // test below. As unsigned it is copied unchanged.
    const auto byte = static_cast<unsigned char>(c);
    if (byte == 0) {
      out += "\\0";
    } else if ((byte < 0x20 && c != '\t') || byte == 0x7f) {
      // Two upper-case hex digits, so byte 27 becomes \x1B. Backslashes already in the text are
      // not doubled, so the result is for reading and cannot be turned back.
      out += fmt::format("\\x{:02X}", byte);
    } else {
      out += c;
    }
  }
  return out;
}

// `words` is emptied first, so a caller can reuse one vector for many lines. After a failure it
// still holds the words before the bad quote; `error` is written only on failure.
bool SplitScriptLine(std::string_view line, std::vector<std::string>& words, std::string& error) {
  words.clear();
  std::size_t i = 0;
  while (i < line.size()) {
    const char c = line[i];
    // Carriage return counts as a blank because ParseScript splits at '\n' alone; without it the
    // last word of a CRLF line would end in '\r'.
    if (c == ' ' || c == '\t' || c == '\r') {
      ++i;
      continue;
    }
    // A '#' starts a comment only where a word could begin: a#b is one word, and "#1" in quotes
    // keeps its '#'.
    if (c == '#') break;
    std::string word;
    // Quotes count only at the start of a word, and the closing quote ends the word at once: "a"b
    // gives the two words a and b, while ab"c d" gives ab"c and d".
    if (c == '"') {
      ++i;
      bool closed = false;
      while (i < line.size()) {
        const char d = line[i++];
        if (d == '"') {
          closed = true;
          break;
        }
        if (d == '\\' && i < line.size() && (line[i] == '"' || line[i] == '\\')) {
          word += line[i++];
        } else {
          word += d;
        }
      }
      if (!closed) {
        error = "unterminated double quote";
        return false;
      }
    } else {
      while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') word += line[i++];
    }
    // An empty pair of quotes still adds a word, so "" counts as an argument.
    words.push_back(std::move(word));
  }
  return true;
}

namespace {

// Checks one line and fills one command. Word 0 is "at", word 1 the time, word 2 the verb, and
// arguments start at word 3. Each handler tests the number of words before it indexes them. A
// handler that fails may leave the command half filled, which is harmless because ParseScript then
// drops it.
class LineParser {
 public:
  LineParser(const std::vector<std::string>& words, const ScriptEnvironment& env)
      : w_(words), env_(env) {}

  // Fills `cmd` from the words after "at T"; returns an error text on failure.
  std::optional<std::string> Parse(ScriptCommand& cmd) {
    // ParseScript has made sure of two words only, so this test must come before w_[2] is read.
    if (w_.size() < 3) return std::string("expected 'at TIME COMMAND ...'");
    const std::string& verb = w_[2];
    if (verb == "key") return Key(cmd);
    if (verb == "axis") return Axis(cmd);
    if (verb == "joystick") return Joystick(cmd);
    if (verb == "pad") return Pad(cmd);
    if (verb == "mouse") return Mouse(cmd);
    if (verb == "touch") return TouchCommand(cmd);
    if (verb == "call") return Call(cmd);
    if (verb == "set") return Set(cmd);
    if (verb == "print") return Print(cmd);
    if (verb == "pref") return Pref(cmd);
    if (verb == "prefs") return Bare(cmd, ScriptCommand::Kind::Prefs, "prefs");
    if (verb == "load") return Load(cmd);
    if (verb == "screenshot") return Screenshot(cmd);
    if (verb == "usage") return Bare(cmd, ScriptCommand::Kind::Usage, "usage");
    if (verb == "quit") return Bare(cmd, ScriptCommand::Kind::Quit, "quit");
    return fmt::format("unknown command '{}' (commands: key, axis, joystick, pad, mouse, touch, call, set, "
                       "print, pref, prefs, load, screenshot, usage, quit)",
                       verb);
  }

 private:
  // Number of words after the verb.
  bool Arity(std::size_t n) const { return w_.size() == 3 + n; }
  // A command without arguments.
  std::optional<std::string> Bare(ScriptCommand& cmd, ScriptCommand::Kind kind, const char* usage) {
    if (!Arity(0)) return Usage(usage);
    cmd.kind = kind;
    return std::nullopt;
  }
  static std::optional<std::string> Usage(const char* usage) {
    return fmt::format("usage: at TIME {}", usage);
  }


  std::optional<std::string> Key(ScriptCommand& cmd) {
    // The count is tested first, so w_[3] is read only when the line has exactly five words. The
    // other handlers rely on the same order.
    if (!Arity(2) || (w_[3] != "down" && w_[3] != "up")) return Usage("key down|up NAME");
    auto key = KeyFromName(w_[4]);
    if (!key) return fmt::format("unknown key name '{}'", w_[4]);
    cmd.kind = w_[3] == "down" ? ScriptCommand::Kind::KeyDown : ScriptCommand::Kind::KeyUp;
    cmd.key = *key;
    return std::nullopt;
  }

  std::optional<std::string> Axis(ScriptCommand& cmd) {
    if (!Arity(2)) return Usage("axis NAME VALUE");
    // An empty axisExists means there is nothing to check against, and any name is accepted.
    // sceneExists works the same way in Load.
    if (env_.axisExists && !env_.axisExists(w_[3])) return fmt::format("unknown axis '{}'", w_[3]);
    if (auto error = ParseFloat(w_[4], cmd.numbers[0])) return "axis value " + *error;
    cmd.kind = ScriptCommand::Kind::Axis;
    cmd.text = w_[3];
    return std::nullopt;
  }

  std::optional<std::string> Joystick(ScriptCommand& cmd) {
    if (!Arity(3)) return Usage("joystick OBJECT H V");
    // H goes to numbers[0] and V to numbers[1]. Their size is not limited here; the executor
    // clamps them when it places the thumb.
    for (int i = 0; i < 2; ++i) {
      if (auto error = ParseFloat(w_[static_cast<std::size_t>(4 + i)], cmd.numbers[i])) {
        return "joystick value " + *error;
      }
    }
    cmd.kind = ScriptCommand::Kind::Joystick;
    cmd.object = w_[3];
    return std::nullopt;
  }

  std::optional<std::string> Pad(ScriptCommand& cmd) {
    if (!Arity(2) || (w_[3] != "connect" && w_[3] != "disconnect")) return Usage("pad connect|disconnect N");
    std::int64_t pad = 0;
    // The range is tested in 64 bits before narrowing, so 4294967296 is refused instead of
    // wrapping round to pad 0.
    if (!ParseInteger(w_[4], pad) || pad < 0 || pad >= kScriptPads) {
      return fmt::format("pad '{}' is not a whole number from 0 to {}", w_[4], kScriptPads - 1);
    }
    cmd.kind = ScriptCommand::Kind::Pad;
    cmd.flag = w_[3] == "connect";
    cmd.intValue = static_cast<std::int32_t>(pad);
    return std::nullopt;
  }

  // Two pixel coordinates from word `first` on.
  std::optional<std::string> Pixels(std::size_t first, ScriptCommand& cmd) {
    // `first` is 4 for the mouse and 5 for a touch, whose finger number comes before the
    // coordinates.
    for (std::size_t i = 0; i < 2; ++i) {
      float& v = cmd.numbers[i];
      if (auto error = ParseFloat(w_[first + i], v)) return "pixel coordinate " + *error;
      // Written as a negated <= so that a NaN, for which each comparison is false, is refused too.
      // Exactly 100000 and -100000 pass.
      if (!(std::abs(v) <= kLargestScriptPixel)) {
        return fmt::format("pixel coordinate '{}' is not from -{:g} to {:g}", w_[first + i], kLargestScriptPixel,
                           kLargestScriptPixel);
      }
    }
    return std::nullopt;
  }

  std::optional<std::string> Mouse(ScriptCommand& cmd) {
    constexpr const char* usage = "mouse move X Y | mouse down|up left|right|middle";
    if (w_.size() >= 4 && w_[3] == "move") {
      if (!Arity(3)) return Usage(usage);
      cmd.kind = ScriptCommand::Kind::MouseMove;
      return Pixels(4, cmd);
    }
    if (!Arity(2) || (w_[3] != "down" && w_[3] != "up")) return Usage(usage);
    const std::string& button = w_[4];
    const int index = button == "left" ? 0 : button == "right" ? 1 : button == "middle" ? 2 : -1;
    if (index < 0) return fmt::format("mouse button '{}' is not left, right or middle", button);
    cmd.kind = ScriptCommand::Kind::MouseButton;
    // Left, right and middle become Mouse0, Mouse0 + 1 and Mouse0 + 2, so the key codes must keep
    // that order without gaps.
    cmd.key = Key::Mouse0 + index;
    cmd.flag = w_[3] == "down";
    return std::nullopt;
  }

  std::optional<std::string> TouchCommand(ScriptCommand& cmd) {
    if (!Arity(4) || (w_[3] != "down" && w_[3] != "move" && w_[3] != "up")) return Usage("touch down|move|up FINGER X Y");
    std::int64_t finger = 0;
    if (!ParseInteger(w_[4], finger) || finger < 0 || finger >= kScriptFingers) {
      return fmt::format("finger '{}' is not a whole number from 0 to {}", w_[4], kScriptFingers - 1);
    }
    cmd.kind = ScriptCommand::Kind::Touch;
    // The word is turned into the event type here; the executor copies it into the event it
    // queues.
    cmd.touch = w_[3] == "down" ? InputEvent::Type::TouchDown
                : w_[3] == "move" ? InputEvent::Type::TouchMove
                                  : InputEvent::Type::TouchUp;
    cmd.intValue = static_cast<std::int32_t>(finger);
    return Pixels(5, cmd);
  }

  // TYPE.MEMBER, with TYPE registered.
  std::optional<std::string> Member(const std::string& word, ScriptCommand& cmd) {
    // The last dot divides the word, so a type name may itself hold dots: A.B.c is member c of
    // type A.B. A dot at either end would leave one half empty and is refused.
    const std::size_t dot = word.rfind('.');
    if (dot == std::string::npos || dot == 0 || dot + 1 == word.size()) {
      return fmt::format("expected TYPE.NAME, got '{}'", word);
    }
    const std::string typeName = word.substr(0, dot);
    // The command keeps this pointer, so the registered type must outlive the script. A non-null
    // type also tells the executor to look for that component on the object.
    cmd.type = TypeRegistry::Global().Find(typeName);
    if (!cmd.type) return fmt::format("unknown type '{}'", typeName);
    cmd.member = word.substr(dot + 1);
    return std::nullopt;
  }

  std::optional<std::string> Call(ScriptCommand& cmd) {
    if (w_.size() < 5) return Usage("call OBJECT TYPE.OPERATION [ARG...]");
    cmd.object = w_[3];
    if (auto error = Member(w_[4], cmd)) return error;
    // The five words up to TYPE.OPERATION are not arguments: a line of seven words passes two.
    const std::size_t arity = w_.size() - 5;
    // The lookup goes by name and argument count together. The second one, by name alone, serves
    // only the message, to tell a wrong count from an unknown operation.
    if (!cmd.type->FindOperation(cmd.member, arity)) {
      if (const OperationInfo* other = cmd.type->FindOperation(cmd.member)) {
        return fmt::format("{}.{} takes {} argument(s), got {}", cmd.type->name, cmd.member,
                           other->arity(), arity);
      }
      return fmt::format("{} has no operation '{}'", cmd.type->name, cmd.member);
    }
    // Arguments are kept as text. Their number has been checked, their values have not.
    for (std::size_t i = 5; i < w_.size(); ++i) cmd.args.push_back(Value::String(w_[i]));
    cmd.kind = ScriptCommand::Kind::Call;
    return std::nullopt;
  }

  std::optional<std::string> Set(ScriptCommand& cmd) {
    // Each form of set needs at least six words, so w_[4] and w_[5] can be read below.
    if (w_.size() < 6) return Usage("set OBJECT position|rotation X Y Z | set OBJECT position OTHER | set OBJECT active 0|1 | set OBJECT TYPE.FIELD VALUE");
    cmd.object = w_[3];
    // The word count tells the two position forms apart, so this test must come before the one for
    // coordinates. `set Drone position 5` therefore means an object called 5, while `position 0 10
    // 0` gives a point.
    if (w_[4] == "position" && Arity(3)) {
      cmd.kind = ScriptCommand::Kind::SetPositionTo;
      cmd.text = w_[5];
      return std::nullopt;
    }
    if (w_[4] == "position" || w_[4] == "rotation") {
      const bool position = w_[4] == "position";
      if (!Arity(5)) return Usage(position ? "set OBJECT position X Y Z|OTHER" : "set OBJECT rotation X Y Z");
      for (int i = 0; i < 3; ++i) {
        if (auto error = ParseFloat(w_[static_cast<std::size_t>(5 + i)], cmd.numbers[i])) {
          return (position ? "position coordinate " : "rotation angle ") + *error;
        }
      }
      cmd.kind = position ? ScriptCommand::Kind::SetPosition : ScriptCommand::Kind::SetRotation;
      return std::nullopt;
    }
    if (w_[4] == "active") {
      if (!Arity(3) || (w_[5] != "0" && w_[5] != "1")) return Usage("set OBJECT active 0|1");
      cmd.kind = ScriptCommand::Kind::SetActive;
      cmd.flag = w_[5] == "1";
      return std::nullopt;
    }
    if (!Arity(3)) return Usage("set OBJECT TYPE.FIELD VALUE");
    if (auto error = Member(w_[4], cmd)) return error;
    // The executor uses the result of the same lookup without a null test, so a missing field has
    // to be caught here.
    if (!cmd.type->FindField(cmd.member)) {
      return fmt::format("{} has no field '{}'", cmd.type->name, cmd.member);
    }
    cmd.args.push_back(Value::String(w_[5]));
    cmd.kind = ScriptCommand::Kind::SetField;
    return std::nullopt;
  }

  std::optional<std::string> Print(ScriptCommand& cmd) {
    if (Arity(1)) {
      cmd.kind = ScriptCommand::Kind::Print;
      cmd.object = w_[3];
      return std::nullopt;
    }
    if (!Arity(2)) return Usage("print OBJECT [TYPE.FIELD]");
    cmd.object = w_[3];
    if (auto error = Member(w_[4], cmd)) return error;
    if (!cmd.type->FindField(cmd.member)) {
      return fmt::format("{} has no field '{}'", cmd.type->name, cmd.member);
    }
    cmd.kind = ScriptCommand::Kind::PrintField;
    return std::nullopt;
  }

  std::optional<std::string> Pref(ScriptCommand& cmd) {
    if (w_.size() >= 4 && w_[3] == "clear" && Arity(1)) {
      cmd.kind = ScriptCommand::Kind::PrefClear;
      return std::nullopt;
    }
    // A clear or delete with the wrong number of words matches neither branch and ends at the
    // usage message below.
    if (w_.size() >= 4 && w_[3] == "delete" && Arity(2)) {
      cmd.kind = ScriptCommand::Kind::PrefDelete;
      cmd.text = w_[4];
      return std::nullopt;
    }
    if (!Arity(4) || w_[3] != "set") return Usage("pref set KEY int|float VALUE | pref delete KEY | pref clear");
    cmd.text = w_[4];
    if (w_[5] == "int") {
      std::int64_t i = 0;
      if (!ParseInteger(w_[6], i) || i < std::numeric_limits<std::int32_t>::min() ||
          i > std::numeric_limits<std::int32_t>::max()) {
        return fmt::format("'{}' is not a 32-bit whole number", w_[6]);
      }
      cmd.intValue = static_cast<std::int32_t>(i);
    } else if (w_[5] == "float") {
      if (auto error = ParseFloat(w_[6], cmd.numbers[0])) return error;
      // The flag marks a float in numbers[0]. For an int it keeps its default of false and the
      // value is in intValue.
      cmd.flag = true;
    } else {
      return fmt::format("pref type must be int or float, got '{}'", w_[5]);
    }
    cmd.kind = ScriptCommand::Kind::PrefSet;
    return std::nullopt;
  }

  std::optional<std::string> Load(ScriptCommand& cmd) {
    if (!Arity(1)) return Usage("load SCENE");
    if (env_.sceneExists && !env_.sceneExists(w_[3])) return fmt::format("unknown scene '{}'", w_[3]);
    cmd.kind = ScriptCommand::Kind::Load;
    cmd.text = w_[3];
    return std::nullopt;
  }

  std::optional<std::string> Screenshot(ScriptCommand& cmd) {
    if (!Arity(1) || w_[3].empty()) return Usage("screenshot FILE");
    // Refused while parsing, so that a run without a renderer fails before its first command and
    // not at the screenshot.
    if (!env_.rendering) return std::string("screenshot needs the real renderer: run with --render");
    cmd.kind = ScriptCommand::Kind::Screenshot;
    cmd.text = w_[3];
    return std::nullopt;
  }

  // Both are references, so the words and the environment must outlive the parser; ParseScript
  // uses it as a temporary within one expression.
  const std::vector<std::string>& w_;
  const ScriptEnvironment& env_;
};

// Decimal only, as on the command line: digits with an optional fraction and exponent. strtod
// alone would also take hex, "inf" and "nan".
bool ParseScriptTime(std::string_view text, double& out) {
  std::size_t i = 0;
  // Moves `i` past a run of digits and returns how many there were.
  auto digits = [&] {
    const std::size_t from = i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
    return i - from;
  };
  // Digits on both sides of the dot are added up, so "5." and ".5" get past the test below and "."
  // does not. No sign is skipped, so "-1" counts no digits and is refused.
  std::size_t mantissa = digits();
  if (i < text.size() && text[i] == '.') {
    ++i;
    mantissa += digits();
  }
  if (mantissa == 0) return false;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    if (digits() == 0) return false;
  }
  double t = 0.0;
  // `i` must have reached the end: "1.5x" stops at 3 of 4 characters and fails. Exactly 86400 is
  // still allowed, and `out` is left alone on failure.
  if (i != text.size() || !ParseNumber(text, t) || t > kLatestScriptTime) return false;
  out = t;
  return true;
}

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

}  // namespace

// Gives the whole script or nothing: the first bad line sets `error` and ends the parse. A text
// with only blank lines and comments gives a script without commands.
std::optional<Script> ParseScript(std::string_view text, const std::string& file,
                                  const ScriptEnvironment& environment, std::string& error) {
  Script script;
  script.file = file;
  // Editors on some systems start UTF-8 files with a byte-order mark.
  if (text.substr(0, kByteOrderMark.size()) == kByteOrderMark) text.remove_prefix(kByteOrderMark.size());
  int lineNumber = 0;
  std::size_t start = 0;
  std::vector<std::string> words;
  // The <= lets an empty text, or the empty rest after a final newline, pass through as one blank
  // line. `start` is at most text.size(), which substr still accepts.
  while (start <= text.size()) {
    const std::size_t end = text.find('\n', start);
    const std::string_view line =
        text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    // Blank and comment lines are counted too, so the number matches what an editor shows.
    ++lineNumber;
    std::string problem;
    if (!SplitScriptLine(line, words, problem)) {
      error = fmt::format("{}:{}: {}", file, lineNumber, EscapeScriptText(problem));
      return std::nullopt;
    }
    if (!words.empty()) {
      ScriptCommand cmd;
      cmd.line = lineNumber;
      double t = 0.0;
      std::optional<std::string> failure;
      if (words[0] != "at" || words.size() < 2) {
        failure = "expected 'at TIME COMMAND ...'";
      } else if (!ParseScriptTime(words[1], t)) {
        failure = fmt::format("'{}' is not a time in seconds (0 to {:g})", words[1], kLatestScriptTime);
      } else {
        cmd.time = t;
        failure = LineParser(words, environment).Parse(cmd);
      }
      if (failure) {
        error = fmt::format("{}:{}: {}", file, lineNumber, EscapeScriptText(*failure));
        return std::nullopt;
      }
      script.commands.push_back(std::move(cmd));
    }
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  std::stable_sort(script.commands.begin(), script.commands.end(),
                   [](const ScriptCommand& a, const ScriptCommand& b) { return a.time < b.time; });
  return script;
}

}  // namespace engine
