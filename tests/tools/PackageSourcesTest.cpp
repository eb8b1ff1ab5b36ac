#include <VoTestSupport.h>

#include <Core/VoUUID.h>
#include <FileSystem/VoDirectoryPath.h>
#include <ScratchFolder.h>
#include <Updater/PackageSources.h>
#include <Updater/VoUpdater.h>

using vo::updater::PackageSource;
using vo::updater::PackageSources;

namespace {

class Sources : public testing::Test
{
protected:
    Sources() { VoUpdater::OverrideUpdateSystemDirectory(VoDirectoryPath(scratch.path("updates/").path())); }

    vo::test::ScratchFolder scratch;
    const VoUUID id{VoString("p")};
};

} // namespace

TEST_F(Sources, AreRememberedWithoutPasswordsAndForgotten)
{
    EXPECT_FALSE(PackageSources::Recorded(id));
    const VoLocation file = VoFilePath("C:\\pub\\packages\\p\\1.0.0.0\\package.xml");
    const VoLocation url = VoUrl("https://user:secret@example.org/r/packages/p/1.0.0.0/package.xml");
    PackageSources::Record(id, {file});
    EXPECT_EQ(PackageSources::Recorded(id)->definition, file);
    EXPECT_EQ(PackageSources::Recorded(id)->declared(), VoLocation(VoFilePath("C:\\pub\\declarations.xml")));
    PackageSources::Record(id, {url, VoUrl("https://user:secret@example.org/r/all.xml")});
    EXPECT_EQ(scratch.read("updates/sources/p.txt").find("secret"), std::string::npos);
    EXPECT_EQ(PackageSources::Recorded(id)->declared(), VoLocation(VoUrl("https://example.org/r/all.xml")));
    PackageSources::Forget(id);
    EXPECT_FALSE(PackageSources::Recorded(id));
    EXPECT_FALSE(std::filesystem::exists(scratch.native("updates/sources")));
}

TEST_F(Sources, ARecordThatIsNoneIsNotBelieved)
{
    std::filesystem::create_directories(scratch.native("updates/sources"));
    for (const std::string& text : {std::string(), std::string("\n"), std::string("ftp://example.org/p.xml"),
                                    std::string("https://"), std::string(20000, 'x'), std::string(300, 'x')}) {
        scratch.write("updates/sources/p.txt", text);
        EXPECT_FALSE(PackageSources::Recorded(id)) << text.substr(0, 30);
    }
    scratch.write("updates/sources/p.txt", "C:\\a\\p.xml\nftp://example.org/d.xml");
    EXPECT_TRUE(PackageSources::Recorded(id)->declarations.isNull());
    EXPECT_THROW_MSG(PackageSources::Record(VoUUID(VoString("../p")), {}), VoValidationException,
                     "Invalid identifier: ../p");
}
