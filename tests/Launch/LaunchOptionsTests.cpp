/*
 * Turns argument lists into launch options and checks the result at each stage: what
 * CreateLaunchOptions makes of the arguments, what ResolveScriptableOptions adds from a config
 * file, and what the unified options make of the inputs once the disk has been looked at. Relative
 * paths depend on the folder passed in, so the tests do not depend on the current directory.
 */
#include "Launch/AppLaunchOptions.h"
#include "Platform/JsonForward.h"
#include "Settings/Model/AppSettings.h"
#include "Support/TemporaryFolder.h"
#include "Support/Wait.h"

#include <gmock/gmock.h>
#include <sys/stat.h>

namespace Vistaloom::Testing {
namespace {

using Arguments = std::vector<std::string>;
using testing::ElementsAre;
using enum UnifiedNeighboringFilesLoadOption;

// Runs the first two stages. std::get throws if the arguments give another kind of options, so
// bare paths and malformed requests cannot go through here.
ScriptableAppLaunchOptions Resolve(const Arguments& arguments, const std::filesystem::path& folder = "/work") {
    return Await(
        ResolveScriptableOptions(std::get<ScriptableAppLaunchOptions>(CreateLaunchOptions(arguments, folder))));
}

TEST(LaunchOptions, CommandLinesAndLinksGiveTheirOptions) {
    // Paths are joined to /work and tidied, so ../b.jpg becomes /b.jpg, and %64 in a file link is
    // read as d. A separate option wins over the same one in the config object, values that do not
    // fit are dropped, and arguments after a link are ignored.
    const std::pair<Arguments, const char*> cases[] = {
        {{"--Input", "x.jpg", "--Neighbors", "2", "--Subfolders"},
         R"({"input":"/work/x.jpg","neighbors":2,"subfolders":true})"},
        {{"--Neighbors", "Yes", "--HasInputs", "3", "--Subfolders=true"}, "{}"},
        {{"dropped.jpg", "--Inputs", "a.jpg", "--Subfolders", "../b.jpg"},
         R"({"inputs":["/work/a.jpg","/b.jpg"],"subfolders":true})"},
        {{"--basepath=pics", "file:///c%64.jpg", "e.jpg"},
         R"({"basePath":"pics","inputs":["/cd.jpg","/work/pics/e.jpg"]})"},
        {{"--ConfigObject", R"({"Input":"a.jpg","Neighbors":"No"})", "--Input", "b.jpg"},
         R"({"input":"/work/b.jpg","neighbors":1})"},
        {{"vistaloom:?Input=%2Fx.jpg&neighbors=1#part", "--Subfolders"}, R"({"input":"/x.jpg","neighbors":1})"},
        {{R"(VISTALOOM://open?Inputs=["a.jpg","smb://host/b.jpg"])"}, R"({"inputs":["a.jpg","smb://host/b.jpg"]})"},
    };
    for (const auto& [arguments, expected] : cases) {
        const auto options = Resolve(arguments);
        EXPECT_EQ(options.ToDisplayJson().simplified().remove(' '), expected);
        // The links are the cases with a colon in their first argument, and options from a link
        // must not count as trusted.
        EXPECT_EQ(options.IsSourceTrusted, arguments[0].find(':') == std::string::npos) << expected;
    }
    // The byte 0xff is not valid UTF-8, but file names may hold it, so it must come through
    // unchanged.
    EXPECT_THAT(Resolve({"--Input", "\xff.jpg"}).AllInputs(), ElementsAre("/work/\xff.jpg"));
    EXPECT_TRUE(Resolve({"--HasInputs", "2"}).IsFileActivated());
    EXPECT_FALSE(Resolve({"--HasInputs", "1", "a.jpg"}).IsFileActivated());
}

TEST(LaunchOptions, EmptyAndMalformedRequestsBringNoInputs) {
    for (const Arguments& plain : {Arguments{}, {"vistaloom:"}, {"vistaloom:?Inputs=a.jpg"}})
        EXPECT_FALSE(IsFileActivated(CreateLaunchOptions(plain, "/")));
    EXPECT_TRUE(std::holds_alternative<MalformedLaunchOptions>(CreateLaunchOptions({"--ConfigObject", "{"}, "/")));
}

TEST(LaunchOptions, AConfigFileIsTheBaseOfItsOwnPaths) {
    const TemporaryFolder folder;
    // The base path is taken from the folder of the config file, which gives cfg/pics. The empty
    // input is dropped, and the nested Config is not followed.
    folder.Write("cfg/launch.json", R"({"BasePath":"pics","Inputs":["1.jpg",""],"Config":"other.json"})");
    auto options = Resolve({"--Config", "cfg/launch.json"}, folder.Path());
    EXPECT_THAT(options.AllInputs(), ElementsAre(folder / "cfg/pics/1.jpg"));
    EXPECT_TRUE(options.IsSourceTrusted);

    // A base path on the command line replaces the one in the file, and the combined options no
    // longer count as trusted.
    options = Resolve({"--Config", "cfg/launch.json", "--BasePath", "/elsewhere"}, folder.Path());
    EXPECT_THAT(options.AllInputs(), ElementsAre("/elsewhere/1.jpg"));
    EXPECT_FALSE(options.IsSourceTrusted);

    // Opening a pipe that has no writer would block for good, so the config must be passed over
    // without reading it.
    mkfifo((folder / "pipe").c_str(), 0600);
    EXPECT_TRUE(Resolve({"--Config", "pipe"}, folder.Path()).AllInputs().empty());
    EXPECT_THROW(Resolve({"--Config", folder.Write("bad.json", "[1]")}), JsonError);
    // Growing the file to 1 GiB checks that the size is refused with a FileError before the
    // content is parsed.
    std::filesystem::resize_file(folder / "bad.json", 1 << 30);
    EXPECT_THROW(Resolve({"--Config", folder / "bad.json"}), FileError);
}

TEST(LaunchOptions, TheFileSystemAndTheSettingDecideWhatIsListed) {
    const TemporaryFolder folder;
    // The folder's name looks like a file with an extension, so only a look at the disk can tell
    // which it is.
    folder.Write("Trip.2024/photo.jpg");
    const auto unify = [&](const Arguments& arguments, NeighboringFilesLoadOption setting = {}) {
        const auto unified =
            Await(AppUnifiedLaunchOptions::CreateFromScriptableOptions(Resolve(arguments, folder.Path()), setting));
        return std::pair(*unified.Neighbors, unified.Subfolders);
    };
    constexpr auto always = NeighboringFilesLoadOption::WholeFolderAlways;
    EXPECT_EQ(unify({"--Subfolders", "Trip.2024"}, always), std::pair(DoNotLoad, true));
    EXPECT_EQ(unify({"--Subfolders", "Trip.2024/photo.jpg"}), std::pair(DoNotLoad, false));
    // Subfolders stay on for a single folder, or for a single file whose folder is loaded; without
    // neighbors the option falls away. An explicit 1 or 2 below wins over the setting, but 2 has
    // no effect with two inputs.
    EXPECT_EQ(unify({"--Subfolders", "Trip.2024/photo.jpg"}, always), std::pair(FromFolder, true));
    EXPECT_EQ(unify({"--Neighbors", "2", "Trip.2024/photo.jpg"}), std::pair(FromFolder, false));
    EXPECT_EQ(unify({"--Neighbors", "1", "Trip.2024/photo.jpg"}, always), std::pair(DoNotLoad, false));
    EXPECT_EQ(unify({"--Neighbors", "2", "--Subfolders", "Trip.2024", "Trip.2024/photo.jpg"}),
              std::pair(DoNotLoad, false));

    auto activated = std::get<AppUnifiedLaunchOptions>(CreateLaunchOptions({"Trip.2024/photo.jpg"}, folder.Path()));
    // A bare path skips the scriptable options, so its inputs still have to be looked up before
    // the neighbors can be decided.
    activated.Inputs = Await(LookUpInputs(activated.Inputs));
    EXPECT_EQ(activated.NeighborsFor(NeighboringFilesLoadOption::NeighboringFiles), FromQuery);
    EXPECT_EQ(activated.NeighboringFilesQuery->Path(), folder / "Trip.2024");
}

} // namespace
} // namespace Vistaloom::Testing
