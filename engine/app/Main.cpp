/*
 * Turns a program's description and its command line into engine options, then hands them to a
 * replay, headless or windowed run. Arguments are parsed and checked first, then the content
 * folders are settled, and the project settings are read from them. Bad input found on the way
 * prints to stderr and returns 2 before any engine is built. The program's own options are checked
 * early but applied only once the engine exists.
 */
#include "engine/app/Main.h"

#include <cstdio>
#include <memory>
#include <system_error>

#include "engine/app/CommandLine.h"
#include "engine/app/HeadlessRun.h"
#include "engine/app/ReplayRun.h"
#include "engine/app/WindowedRun.h"
#include "engine/physics/PhysicsSettings.h"

#include <SDL.h>

namespace engine {

namespace {

// The installed content beside the program when it is there, else the tree it was built from.
std::filesystem::path ShippedContent(const ProgramInfo& program) {
  if (!program.installedContent.empty()) {
    const std::unique_ptr<char, decltype(&SDL_free)> base(SDL_GetBasePath(), SDL_free);
    if (base) {
      const std::filesystem::path installed = std::filesystem::path(base.get()) / program.installedContent;
      std::error_code ec;
      // The folder counts as installed only if it holds project.toml. With the error_code
      // overload, a failed lookup falls through to the built-in tree and does not throw.
      if (std::filesystem::is_regular_file(installed / "project.toml", ec)) return installed.lexically_normal();
    }
  }
  return program.builtInContent;
}

}  // namespace

int RunMain(int argc, char** argv, const ProgramInfo& program) {
  if (program.name.empty()) {
    std::fputs("a program on this engine needs a name (ProgramInfo.name)\n", stderr);
    return 2;
  }
  std::vector<std::string> args(argv + 1, argv + argc);
  std::vector<ExtraOption> extra;
  for (const ProgramOption& option : program.options) extra.push_back(option.option);
  CommandLineResult parsed = ParseCommandLine(args, extra);
  if (!parsed.options) {
    std::fprintf(stderr, "%s: %s\n", program.name.c_str(), parsed.error.c_str());
    return 2;
  }
  const CommandLine& options = *parsed.options;
  // This runs before the help and version branches, so a value that its check turns down returns 2
  // even beside --help.
  for (const auto& [name, value] : options.extra) {
    for (const ProgramOption& option : program.options) {
      if (option.option.name != name || !option.check) continue;
      if (const std::string problem = option.check(value); !problem.empty()) {
        std::fprintf(stderr, "%s: %s: %s\n", program.name.c_str(), name.c_str(), problem.c_str());
        return 2;
      }
    }
  }
  if (options.help) {
    std::fputs(CommandLineHelp(program.name, extra).c_str(), stdout);
    return 0;
  }
  if (options.version) {
    std::printf("%s %s\n", program.name.c_str(), program.version.c_str());
    return 0;
  }
  const std::filesystem::path shipped = ShippedContent(program);

  EngineOptions engineOptions;
  engineOptions.contentRoots = options.contentDirs;
  // Shipped content goes last so that the user's folders win: with --content mods, the roots are
  // mods, then shipped, and mods/project.toml is used if it exists.
  engineOptions.contentRoots.push_back(shipped);
  engineOptions.programName = program.name;
  engineOptions.programVersion = program.version;
  engineOptions.replay = program.replay;
  engineOptions.prefsFile = options.prefs;
  engineOptions.seed = options.seed;
  for (const auto& dir : options.contentDirs) {
    std::error_code ec;
    if (!std::filesystem::is_directory(dir, ec)) {
      std::fprintf(stderr, "%s: --content %s: no such folder\n", program.name.c_str(),
                   dir.string().c_str());
      return 2;
    }
  }

  // The project settings come from the first content folder that has them.
  std::filesystem::path projectFile;
  for (const auto& root : engineOptions.contentRoots) {
    std::error_code ec;
    if (std::filesystem::is_regular_file(root / "project.toml", ec)) {
      projectFile = root / "project.toml";
      break;
    }
  }
  if (projectFile.empty()) {
    std::fprintf(stderr, "%s: no project.toml in the content folders (built-in: %s)\n",
                 program.name.c_str(), shipped.string().c_str());
    return 2;
  }
  std::vector<std::string> errors;
  std::optional<ProjectSettings> project = ReadProjectSettings(projectFile, errors);
  if (!project) {
    for (const std::string& e : errors) std::fprintf(stderr, "%s\n", e.c_str());
    return 2;
  }
  engineOptions.quality = ReadQualityLevels(project->Section("quality"), project->source, errors);
  // Called only for the errors it adds; the result is dropped, and the engine reads the section
  // again when it creates its physics.
  ReadPhysicsSettings(project->Section("physics"), project->source, errors);
  // One list gathers the problems of all the readers, so they are printed together, including any
  // left by ReadProjectSettings when it still returned a project.
  if (!errors.empty()) {
    for (const std::string& e : errors) std::fprintf(stderr, "%s\n", e.c_str());
    return 2;
  }
  // Moved only now, because the readers above still need project's sections and source.
  engineOptions.project = std::move(*project);
  engineOptions.afterFrame = program.afterFrame;
  // Capturing by reference works because the runs are called from this function, so program and
  // parsed outlive the engine they build.
  engineOptions.beforeFirstScene = [&program, &options](Engine& engine) {
    // The program's services first, so its options can take their place (--ghost).
    if (program.started) program.started(engine);
    for (const auto& [name, value] : options.extra) {
      for (const ProgramOption& option : program.options) {
        if (option.option.name == name && option.apply) option.apply(engine, value);
      }
    }
  };

  // Replay is tested first, so it wins when headless is set as well.
  if (!options.replay.empty()) return RunReplay(options, std::move(engineOptions));
  if (options.headless) return RunHeadless(options, std::move(engineOptions));
  return RunWindowed(options, std::move(engineOptions), program);
}

}  // namespace engine
