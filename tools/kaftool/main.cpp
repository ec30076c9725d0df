// kaftool: animations and archives from the command line, on the editor's
// own modules.
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>

#include "kaftool/commands.h"
#include "kaftool/files.h"
#include "kaftool/report.h"

namespace {

// The command names here are typed by hand, while commandWordError takes its list from the parser,
// so a new command has to be added here as well.
constexpr const char* kUsage =
    "usage: kaftool [-C DIR] COMMAND ... (info, dump, build, render, check, tween, rff, art); "
    "kaftool COMMAND --help";

// A wrong first word says so and lists the commands, where the command line
// parser only says that a command is required. "" when the command line
// names a command (the error is then the parser's).
std::string commandWordError(const CLI::App& app, int argc, char** argv)
{
    std::string word;
    // Stops at the first argument that is neither empty nor an option. In "-C data rendr x.kaf"
    // the folder after -C is skipped too, so word becomes rendr and not data.
    for (int i = 1; i < argc && word.empty(); i++) {
        std::string arg = argv[i];
        if (arg == "-C")
            i++;
        else if (arg.empty() || arg[0] != '-')
            word = arg;
    }
    std::string names;
    // The filter that accepts everything yields the defined commands; without a filter,
    // get_subcommands yields the parsed ones, which is what main tests.
    for (const CLI::App* command : app.get_subcommands([](const CLI::App*) { return true; })) {
        if (command->get_name() == word)
            return "";
        names += (names.empty() ? "" : ", ") + command->get_name();
    }
    return (word.empty() ? "a command is needed" : "unknown command " + word) + "; the commands are: " + names;
}

}  // namespace

// Whatever a command throws (out of memory, a file system error) ends the
// run with a message and the error status instead of std::terminate.
int main(int argc, char** argv)
try {
    CLI::App app{"kaftool: KAF animations and RFF archives from the command line"};
    app.set_version_flag("--version", "kaftool 1.0");
    app.require_subcommand(1);
    // -C is every command's: before the command (as git -C) or after it.
    std::string folder;
    app.add_option("-C", folder, "change into the folder DIR first: the data folder, and where FILE and outputs are");
    // Subcommands copy this setting from their parent when they are created, so it has to stay
    // ahead of the add_subcommand calls; otherwise -C after a command would be refused.
    app.fallthrough();

    // The parser fills these locals through references. info, dump and build can share them
    // because require_subcommand(1) lets one command through per run.
    std::string file, out;
    bool json = false;
    CLI::App* info = app.add_subcommand("info", "A short summary of an animation");
    info->add_option("FILE", file, "the animation")->required();
    info->add_flag("--json", json, "the summary as JSON");

    CLI::App* dump = app.add_subcommand("dump", "The JSON text form of an animation, every byte of it");
    dump->add_option("FILE", file, "the animation (- for standard input)")->required();
    dump->add_option("-o,--output", out, "where the JSON goes (default: standard output)");

    CLI::App* build = app.add_subcommand("build", "An animation from its JSON text form");
    build->add_option("IN", file, "the JSON form (- for standard input)")->required();
    build->add_option("-o,--output", out, "the animation to write (default: IN with .KAF; - for standard output)");

    RenderOptions render;
    CLI::App* rend = app.add_subcommand("render", "Frames drawn as the editor's view draws them");
    rend->add_option("FILE", render.file, "the animation")->required();
    CLI::Option* png = rend->add_option("--png", render.pngDir, "one indexed PNG per frame into this folder");
    CLI::Option* sheet = rend->add_option("--sheet", render.sheet, "all frames in one PNG");
    rend->add_option("--json", render.sheetJson, "with --sheet: its layout as JSON (frames, durations, meta)")
        ->needs(sheet);
    CLI::Option* gif = rend->add_option("--gif", render.gif, "an animated, looping GIF");
    // An exclusion works in both directions, so these two calls cover all three pairs: PNG with
    // sheet, PNG with GIF, and sheet with GIF.
    png->excludes(sheet, gif);
    sheet->excludes(gif);
    rend->add_option("--scale", render.scale, "enlarge 1 to 8 times, nearest neighbour")->check(CLI::Range(1, 8));
    rend->add_option("--background", render.background, "the background picture 0 to 5 behind the frames")
        ->check(CLI::Range(0, 5));
    // Stays text here because its upper limit is the animation's frame count. commandRender parses
    // it once the file is read, so a bad range ends with kExitProblem and no usage line.
    rend->add_option("--frames", render.frames, "only frames A-B (or A), counted from 1");
    // The option pointer is kept because 0 is a valid shade: the value alone cannot tell whether
    // --shade was given, but its count can.
    CLI::Option* shade = rend->add_option("--shade", render.shade, "the global shade (default: the setup's)")
                             ->check(CLI::Range(-128, 127));
    rend->add_flag("--loop-only", render.loopOnly, "the frames alone, without the preview's time text");
    rend->add_flag("--hires", render.hires, "the editor's 640 x 400 screen instead of the 320 x 200 view");
    rend->add_option("--compression", render.compression, "zlib's level for PNG files, 0 (none) to 9 (smallest)")
        ->check(CLI::Range(0, 9))
        ->default_val(kDefaultPngCompression);

    std::vector<std::string> files;
    CLI::App* check = app.add_subcommand("check", "Whether animations are ready to ship with the data folder");
    check->add_option("FILE", files, "the animations")->required();

    TweenCommand tween;
    CLI::App* tw = app.add_subcommand("tween", "The frames between two keys rebuilt from them");
    tw->add_option("FILE", tween.file, "the animation")->required();
    tw->add_option("--frames", tween.frames, "the keys A-B, counted from 1 (at least 3 frames)")->required();
    tw->add_option("--ease", tween.ease, "linear (default), in, out or inout")
        ->check(CLI::IsMember({"linear", "in", "out", "inout"}));
    // The limits come from kTweenMaxTurns but the help text spells them out, so a change of the
    // constant has to be repeated there.
    tw->add_option("--turns", tween.options.turns, "extra whole turns of the angle, -3 to 3")
        ->check(CLI::Range(-kTweenMaxTurns, kTweenMaxTurns));
    tw->add_option("-o,--output", tween.out, "the animation to write (- for standard output)")->required();

    std::string archive, dir;
    std::vector<std::string> names;
    // -1 stands for no --id. The range check on the option refuses negative numbers, so a given
    // number cannot be mistaken for it.
    long id = -1;
    CLI::App* rff = app.add_subcommand("rff", "The entries of an RFF archive");
    rff->require_subcommand(1);
    CLI::App* list = rff->add_subcommand("list", "Entries with sizes, numbers, flags and times");
    list->add_option("ARCHIVE", archive)->required();
    CLI::App* extract = rff->add_subcommand("extract", "Entries to files NAME.TYPE, unscrambled");
    extract->add_option("ARCHIVE", archive)->required();
    extract->add_option("NAME", names, "NAME.TYPE or NAME (default: every entry)");
    extract->add_option("-d", dir, "the folder to extract into (default: the current folder)");
    CLI::App* add = rff->add_subcommand("add", "Files as entries, adding or replacing");
    add->add_option("ARCHIVE", archive)->required();
    add->add_option("FILE", files, "files named NAME.TYPE")->required();
    add->add_option("--id", id, "the resource number of the entry (one FILE only)")->check(CLI::Range(0L, 4294967295L));
    CLI::App* remove = rff->add_subcommand("remove", "Entries taken out");
    remove->add_option("ARCHIVE", archive)->required();
    // Required here but optional for extract: leaving the names out is a usage error for remove,
    // not a request for every entry.
    remove->add_option("NAME", names, "NAME.TYPE or NAME")->required();

    artAddCommand(app);

    bool art = false;
    try {
        app.parse(argc, argv);
        art = artCommandParsed();
        // With --id 7 and two files, both entries would claim number 7. Throwing inside this try
        // sends the error to the ParseError handler below, so it ends like the parser's own
        // errors.
        if (add->parsed() && id >= 0 && files.size() != 1)
            throw CLI::ValidationError("--id", "--id gives one FILE its number");
        // The exclusions refuse two outputs but accept none, so that case is caught here. An empty
        // path counts as not given.
        if (rend->parsed() && render.pngDir.empty() && render.sheet.empty() && render.gif.empty())
            throw CLI::RequiredError("one of --png, --sheet and --gif");
    } catch (const CLI::CallForHelp& e) {
        // Help and version requests also derive from ParseError, so their handlers have to come
        // before that one. exit prints the text and returns 0.
        return app.exit(e);
    } catch (const CLI::CallForAllHelp& e) {
        return app.exit(e);
    } catch (const CLI::CallForVersion& e) {
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        // No parsed command means the first word was missing or unknown. For "rff lst" the list
        // holds rff, so the parser's message is kept.
        std::string wrongCommand = app.get_subcommands().empty() ? commandWordError(app, argc, argv) : "";
        reportError("", wrongCommand.empty() ? e.what() : wrongCommand);
        std::fprintf(stderr, "%s\n", kUsage);
        return kExitUsage;
    }

    // Has to precede the commands: the exit check it registers runs after main returns and
    // replaces even a successful status with kExitProblem when standard output failed.
    reportInstallErrorHandler();
    // Done before a command opens its files, so that relative names on the command line start from
    // this folder.
    if (!folder.empty() && chdir(folder.c_str()) != 0) {
        reportError(folder, std::string("cannot change to the folder: ") + std::strerror(errno));
        return kExitProblem;
    }
    render.data = folder;
    if (art)
        return artCommandRun(folder);
    if (info->parsed())
        return commandInfo(file, json);
    if (dump->parsed())
        return commandDump(file, out.empty() ? "-" : out);
    // An empty out is passed on as it is, since build derives the name from IN, whereas dump falls
    // back to standard output.
    if (build->parsed())
        return commandBuild(file, out);
    if (rend->parsed()) {
        render.shadeGiven = shade->count() > 0;
        return commandRender(render);
    }
    if (check->parsed())
        return commandCheck(folder, files);
    if (tw->parsed())
        return commandTween(tween);
    if (list->parsed())
        return commandRffList(archive);
    if (extract->parsed())
        return commandRffExtract(archive, names, dir);
    if (add->parsed())
        return commandRffAdd(archive, files, id);
    // rff needs exactly one of its own commands, and list, extract and add have returned above, so
    // remove is left without a test.
    return commandRffRemove(archive, names);
} catch (const std::exception& e) {
    // The locals of the try block are already destroyed here, so the message cannot name the file
    // or folder.
    reportError("", e.what());
    return kExitProblem;
}
