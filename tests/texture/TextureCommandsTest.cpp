// The texture commands with real files and the test serializer: a texture of the sample game to
// a DDS image and back, the editor and viewer, every message, and every failure path of the
// write-back leaving the texture as it was.

#include "hub/TextureCommands.h"

#include "common/FileProcs.h"
#include "common/Serializer.h"
#include "common/SharedState.h"
#include "platform/Paths.h"
#include "platform/TextCodec.h"
#include "support/SampleGame.h"
#include "support/ScriptedUi.h"
#include "support/TempTree.h"
#include "support/TestLocales.h"
#include "textures/TextureCodec.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>
#include "support/ScopedEnv.h"

using namespace hub;
using namespace textures;

namespace {

// The texture's path below the game folder, with forward slashes; it is joined to "game/" in the
// temporary tree and to the samples folder of the source tree, so both name the same sample
// texture.
const QString kTextureRel = QStringLiteral("Assets/VeltraneSamples/Sample01/Scenery/Trees/Textures/VS_Oak01.TgPcDx");
// The trailing dot matters: the commands append the extension straight to the base, so "VS_Oak01."
// gives VS_Oak01.dds and VS_Oak01.dat, while an empty base gives files named just "dds" and "dat".
const QString kBase = QStringLiteral("VS_Oak01.");

// The expected XML for the round trips, read from the source tree; a missing file yields an empty
// array, so the comparisons fail instead of the test crashing.
QByteArray sourceXml()
{
    QFile f(QStringLiteral(VELTRANE_SOURCE_DIR "/samples/game/") + kTextureRel + QStringLiteral(".xml"));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class TextureCommands : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Settings that tests set on shared(), such as the editor and viewer paths, must not carry
        // over from an earlier test.
        resetShared();
        // A fatal failure in SetUp stops the test before its body runs, so no test works on a
        // half-built tree.
        ASSERT_TRUE(copySampleGame(tree.gamePath()));
        ASSERT_TRUE(installSerz(tree.systemPath()));
        // These bytes are what expectTextureUntouched and the backup checks compare against.
        original = tree.readFile(QStringLiteral("game/") + kTextureRel);
        ASSERT_FALSE(original.isEmpty());
        // The path as the program builds it, with backslashes.
        texture = tree.gamePath() + QStringLiteral("\\Assets\\VeltraneSamples\\Sample01\\Scenery\\Trees\\Textures\\VS_Oak01.TgPcDx");
    }

    // What the texture open leaves: the texture's XML, converted in "TempDDS".
    QString openTexture()
    {
        // The folder is made here because a test may have removed it before opening.
        tree.makeDir(QStringLiteral("program/TempDDS"));
        const QString work = tree.path(QStringLiteral("program/TempDDS/VS_Oak01."));
        // The serializer works on a copy named .bin, so the game's texture itself is never read in
        // place by this step.
        EXPECT_TRUE(QFile::copy(tree.path(QStringLiteral("game/") + kTextureRel), work + QStringLiteral("bin")));
        const ConversionResult r = RunSerz(work + QStringLiteral("bin"), serz::ToXml, work + QStringLiteral("xml"),
                                           tree.programPath());
        EXPECT_TRUE(r.ok) << r.error.toStdString();
        // The XML is decoded from the ANSI code page, the same form ConvertTextureToDds takes as
        // its text.
        return platform::decodeAnsi(tree.readFile(QStringLiteral("program/TempDDS/VS_Oak01.xml")));
    }

    // Converts the opened texture to the image and its side file.
    void toDds()
    {
        const QString xml = openTexture();
        // ScriptedUi answers in the order expected, so the note's OK is queued before the call
        // that shows it.
        ui.expectMsgBox(vb::vbOK, QStringLiteral("If you wish to edit"));
        ASSERT_TRUE(ConvertTextureToDds(texture, xml, kBase));
        // Clearing the records leaves each test's later checks seeing only its own messages and
        // dialogs.
        ui.clearRecords();
    }

    QString ddsPath() const { return tree.path(QStringLiteral("program/TempDDS/VS_Oak01.dds")); }

    // The texture as the game now holds it, turned back into XML.
    QByteArray textureXmlNow()
    {
        const QString out = tree.path(QStringLiteral("check.xml"));
        // This reads the texture as it now is in the game folder, not the work copy in TempDDS, so
        // it shows what the write-back really wrote.
        const ConversionResult r = RunSerz(tree.path(QStringLiteral("game/") + kTextureRel), serz::ToXml, out, QString());
        EXPECT_TRUE(r.ok) << r.error.toStdString();
        return tree.readFile(out);
    }

    // The texture and its folder are as they were: no backup, no stray file.
    void expectTextureUntouched()
    {
        EXPECT_EQ(tree.readFile(QStringLiteral("game/") + kTextureRel), original);
        // Hidden files are listed too, so a backup, a leftover XML or any other file beside the
        // texture fails the check.
        const QStringList entries = QDir(QFileInfo(tree.path(QStringLiteral("game/") + kTextureRel)).absolutePath())
                                        .entryList(QDir::Files | QDir::Hidden);
        EXPECT_EQ(entries, QStringList{QStringLiteral("VS_Oak01.TgPcDx")});
    }

    TempTree tree;
    ScriptedUi ui;
    QByteArray original;
    QString texture;
};

} // namespace

// ---- texture to DDS ----

TEST_F(TextureCommands, TextureBecomesImageAndSideFile)
{
    const QString xml = openTexture();
    // The XML is already in memory, so removing the folder only tests that the command makes it
    // again.
    QDir(tree.path(QStringLiteral("program/TempDDS"))).removeRecursively(); // made again when missing
    ui.expectMsgBox(vb::vbOK);
    ASSERT_TRUE(ConvertTextureToDds(texture, xml, kBase));

    const ScriptedUi::Message note = ui.lastMessage();
    EXPECT_EQ(note.text, QStringLiteral("If you wish to edit this file, then it must be saved with the following format:-\r\n"
                                        "1. .DDS\r\n2. DXT1 ARGB\r\n3. Number of Mip-Maps - 5"));
    EXPECT_EQ(note.title, QStringLiteral("Editing .dds files"));
    // The style is the sum of the button and icon flags, as in the message box call.
    EXPECT_EQ(note.style, vb::vbOKOnly + vb::vbInformation);
    // Every command must restore the default mouse pointer, whether it succeeds or fails.
    EXPECT_EQ(ui.mousePointer(), vb::vbDefault);

    // 16 by 16 DXT1, five levels: 128 + 32 + 8 + 8 + 8 bytes after the header.
    const QByteArray dds = tree.readFile(QStringLiteral("program/TempDDS/VS_Oak01.dds"));
    // 312 bytes in all; ASSERT stops the test before mid and right read past a shorter file.
    ASSERT_EQ(dds.size(), 128 + 184);
    EXPECT_EQ(dds.left(32), QByteArray::fromHex("444453207C000000" "07100A00" "10000000" "10000000" "80000000" "00000000" "05000000"));
    // The four-character format code sits at byte 84 of a DDS file.
    EXPECT_EQ(dds.mid(84, 4), QByteArray("DXT1"));
    // Level 1 starts right after the 128-byte header and level 5 is the last 8 bytes; both must
    // hold the texture's own block bytes unchanged.
    EXPECT_EQ(dds.mid(128, 8), QByteArray::fromHex("A52CC3121B1B1B1B"));
    EXPECT_EQ(dds.right(8), QByteArray::fromHex("A52CC3121B1B1B1B"));

    const QString dat = platform::decodeAnsi(tree.readFile(QStringLiteral("program/TempDDS/VS_Oak01.dat")));
    // The side file starts with the level count, printed with a leading space, then the XML in
    // double quotes, whose own double quotes are stored as # characters.
    EXPECT_TRUE(dat.startsWith(QStringLiteral(" 5\r\n\"<?xml version=#1.0# encoding=#utf-8#?>\r\n")));
    // After the XML come the five level sizes and the quoted texture path, which is where the
    // write-back later sends the image.
    EXPECT_TRUE(dat.endsWith(QStringLiteral("\r\n128\r\n32\r\n8\r\n8\r\n8\r\n\"") + texture + QStringLiteral("\"\r\n")));
    EXPECT_EQ(textureWork().BlobCount, 5);
}

TEST_F(TextureCommands, TextureRefusalsSayWhy)
{
    // cp supplies the code page name and the character it cannot write, which are built into the
    // expected refusal below.
    LOCALE_HOLDING_OR_SKIP(cp, tree.rootPath());
    const QString xml = openTexture();
    const QString dat = tree.path(QStringLiteral("program/TempDDS/VS_Oak01.dat"));
    // Each refusal must show exactly one exclamation box with the program's title and restore the
    // pointer.
    const auto refused = [&](const QString& box, const QString& text, const QString& message) {
        ui.clearRecords();
        ui.expectMsgBox(vb::vbOK);
        EXPECT_FALSE(ConvertTextureToDds(box, text, kBase));
        ASSERT_EQ(ui.messages().size(), 1) << message.toStdString();
        EXPECT_EQ(ui.lastMessage().text, message);
        EXPECT_EQ(ui.lastMessage().style, vb::vbOKOnly + vb::vbExclamation);
        EXPECT_EQ(ui.lastMessage().title, Ui::programTitle());
        EXPECT_EQ(ui.mousePointer(), vb::vbDefault);
    };

    // A path that does not end in .TgPcDx is refused before any side file is written.
    refused(tree.path(QStringLiteral("game/a.bin")), xml, QStringLiteral("You do not appear to have opened a .TgPcDx file?"));
    EXPECT_FALSE(QFile::exists(dat));

    // A texture below a folder the code page lacks: its header file could not name it, so the
    // image could never go back; nothing is made or removed.
    tree.writeFile(QStringLiteral("program/TempDDS/VS_Oak01.dds"), "old");
    // The texture lies below a folder whose name holds a character the code page lacks.
    const QString foreign = tree.path(unwritableName()) + QStringLiteral("\\VS_Oak01.TgPcDx");
    refused(foreign, xml,
            QStringLiteral("The path ") + foreign + QStringLiteral(" cannot be written in the system's code page (") + cp->codePage
                + QStringLiteral("): it holds \"") + cp->unwritable
                + QStringLiteral("\".\r\nThe texture has not been converted to a .dds file."));
    // This check comes before the earlier image is removed, so the old image keeps its bytes.
    EXPECT_FALSE(QFile::exists(dat));
    EXPECT_EQ(tree.readFile(QStringLiteral("program/TempDDS/VS_Oak01.dds")), QByteArray("old"));

    // An unsupported format still removes an earlier image; the earlier side file stays.
    tree.writeFile(QStringLiteral("program/TempDDS/VS_Oak01.dds"), "old");
    tree.writeFile(QStringLiteral("program/TempDDS/VS_Oak01.dat"), "old");
    // The lower-cased path still passes the extension check and reaches the format check; the PAL8
    // format is then refused after the old image is removed.
    refused(texture.toLower(), QString(xml).replace(QStringLiteral("HC_IMAGE_FORMAT_COMPRESSED"), QStringLiteral("HC_IMAGE_FORMAT_PAL8")),
            QStringLiteral("Sorry, unable to convert files of the following type at this time:- HC_IMAGE_FORMAT_PAL8\r\n"));
    EXPECT_FALSE(QFile::exists(ddsPath()));
    EXPECT_EQ(tree.readFile(QStringLiteral("program/TempDDS/VS_Oak01.dat")), QByteArray("old"));

    // The sample has five levels; twelve more make seventeen, which is refused as a multiple
    // texture.
    QString seventeen = xml;
    const QString level = QStringLiteral("<d:blob d:size=\"8\">A52CC3121B1B1B1B </d:blob>\r\n");
    seventeen.replace(QStringLiteral("\t</Levels>"), level.repeated(12) + QStringLiteral("\t</Levels>"));
    refused(texture, seventeen, QStringLiteral("Sorry, unable to convert files of the following type at this time:-Multiple-Texture file.\r\n"));

    // Since # stands for a double quote in the side file, a real # in the XML could not be told
    // apart on the way back.
    refused(texture, QString(xml).replace(QStringLiteral("VS_Oak01</Name>"), QStringLiteral("VS_Oak#1</Name>")),
            QStringLiteral("Sorry, unable to convert this file:- the texture holds the character # outside its image data, "
                           "which the .dat file cannot keep."));
    // The changed digit lies in the data of level 2, the 32-byte level.
    refused(texture, QString(xml).replace(QStringLiteral("A52DC3130A0A0A0A 856A"), QStringLiteral("A52DC3130A0A0A0A x56A")),
            QStringLiteral("Sorry, unable to convert this file:- the data of level 2 of the texture holds characters other "
                           "than hexadecimal digits and white space."));
    // A negative size is outside the allowed range of 0 to 2147483647.
    refused(texture, QString(xml).replace(QStringLiteral("d:size=\"32\""), QStringLiteral("d:size=\"-32\"")),
            QStringLiteral("Sorry, unable to convert this file:- the size of level 2 of the texture is not a whole number "
                           "from 0 to 2147483647."));
    // 2147483647 is a valid size alone, but with the header and the other levels the total passes
    // what a DDS file can hold.
    refused(texture, QString(xml).replace(QStringLiteral("d:size=\"32\""), QStringLiteral("d:size=\"2147483647\"")),
            QStringLiteral("Sorry, unable to convert this file:- the sizes of its levels add up to more than a .dds file can hold."));
    // Only the last closing tag is removed, so level 5 is the one reported.
    refused(texture, QString(xml).replace(QStringLiteral("</d:blob>\r\n\t</Levels>"), QStringLiteral("\r\n\t</Levels>")),
            QStringLiteral("Sorry, unable to convert this file:- level 5 of the texture has no size in double quotes or no "
                           "closing </d:blob> tag."));
    // None of the format or level refusals leaves an image behind.
    EXPECT_FALSE(QFile::exists(ddsPath()));

    // An image that cannot be written: the side file is not written and no note is shown.
    QFile::remove(dat);
    // A folder at the image's path makes the write fail.
    tree.makeDir(QStringLiteral("program/TempDDS/VS_Oak01.dds"));
    // The message names the image by DdsPathFor, so the failing write comes before any side file
    // or note.
    refused(texture, xml, QStringLiteral("The file ") + DdsPathFor(kBase) + QStringLiteral(" could not be written."));
    EXPECT_FALSE(QFile::exists(dat));
    QDir(ddsPath()).removeRecursively();

    // A side file that cannot be written: no note either.
    tree.makeDir(QStringLiteral("program/TempDDS/VS_Oak01.dat"));
    // The side file's message uses the program folder with backslashes, the form the program
    // builds.
    refused(texture, xml, QStringLiteral("The file ") + platform::programFolder() + QStringLiteral("\\TempDDS\\VS_Oak01.dat could not be written."));
}

TEST_F(TextureCommands, NoBaseNameGivesAFileNamedDds)
{
    const QString xml = openTexture();
    ui.expectMsgBox(vb::vbOK);
    // An empty base still succeeds, and the extensions alone become the file names.
    ASSERT_TRUE(ConvertTextureToDds(texture, xml, QString()));
    EXPECT_TRUE(tree.exists(QStringLiteral("program/TempDDS/dds")));
    EXPECT_TRUE(tree.exists(QStringLiteral("program/TempDDS/dat")));
}

// ---- editor and viewer ----

TEST_F(TextureCommands, EditorAndViewerNeedTheirSetting)
{
    // Both commands need a queued OK, one for each missing-setting message.
    ui.expectMsgBox(vb::vbOK).expectMsgBox(vb::vbOK);
    EXPECT_FALSE(EditDdsFile(kBase));
    EXPECT_FALSE(ViewDdsFile(kBase));
    ASSERT_EQ(ui.messages().size(), 2);
    EXPECT_EQ(ui.messages()[0].text,
              QStringLiteral("To edit DDS files you need to install a suitable paint program (e.g. PSP with .dds plugin) on your PC "
                             "\r\nand select the path from the Options menu."));
    EXPECT_EQ(ui.messages()[1].text,
              QStringLiteral("To view DDS files you need to install a suitable Texture viewer (e.g. IrfanView) on your PC "
                             "\r\nand select the path from the Options menu."));
    // Only the second message's style is checked here.
    EXPECT_EQ(ui.messages()[1].style, vb::vbOKOnly + vb::vbExclamation);
}

TEST_F(TextureCommands, EditorAndViewerRunOnTheImageAndAreWaitedFor)
{
    // A program that notes its folder and arguments, after a pause that the command must wait out.
    const auto program = [&](const QString& name) {
        // The script sleeps before writing its log, so the log read right after the call exists
        // only if the command waited for the program to end.
        const QString path = tree.writeFile(QStringLiteral("tools/") + name,
                                            "#!/bin/sh\nsleep 0.3\npwd > \"$0.log\"\nfor a in \"$@\"; do echo \"$a\" >> \"$0.log\"; done\n");
        QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::ExeOwner);
        return path;
    };
    // The space in "paint program" tests that the program's path is passed as one name.
    shared().TextureEditorPath = program(QStringLiteral("paint program"));
    shared().ViewerPath = program(QStringLiteral("viewer"));
    // The current folder is the tree's root, yet the log must show the program folder, so the
    // command sets the working folder itself.
    QDir::setCurrent(tree.rootPath());

    EXPECT_TRUE(EditDdsFile(kBase));
    // Expected log: the working folder, then the image's native path as the only argument.
    const QByteArray expected = tree.programPath().toUtf8() + "\n" + platform::nativePath(DdsPathFor(kBase)).toUtf8() + "\n";
    EXPECT_EQ(tree.readFile(QStringLiteral("tools/paint program.log")), expected);
    EXPECT_TRUE(ViewDdsFile(kBase));
    EXPECT_EQ(tree.readFile(QStringLiteral("tools/viewer.log")), expected);
    // A successful run shows no message.
    EXPECT_TRUE(ui.messages().isEmpty());
}

// ---- DDS back to the texture ----

TEST_F(TextureCommands, ImageGoesBackIntoTheTextureWithABackup)
{
    // A .bin of the same base name beside the texture must survive the write-back, which makes its
    // own work files under that base name.
    toDds();
    // A blueprint of the same base name beside the texture is never touched.
    const QByteArray blueprint = "SERZBIN1 not a texture";
    tree.writeFile(QStringLiteral("game/Assets/VeltraneSamples/Sample01/Scenery/Trees/Textures/VS_Oak01.bin"), blueprint);

    QString shown;
    // The open dialog returns the image, then the question is answered Yes.
    ui.expectOpenFile(ddsPath()).expectMsgBox(vb::vbYes);
    // The callback receives the rebuilt XML that is shown after the conversion.
    ASSERT_TRUE(ConvertDdsToTexture([&](const QString& xml) { shown = xml; }));

    const ScriptedUi::Dialog dialog = ui.dialogs().first();
    EXPECT_EQ(dialog.request.title, QStringLiteral("Convert .dds file"));
    EXPECT_EQ(dialog.request.filter, QStringLiteral("DDS Files (*.dds)|*.dds"));
    EXPECT_EQ(dialog.request.filterIndex, 1);
    EXPECT_EQ(dialog.request.fileName, QString());
    // The dialog opens in the program's TempDDS folder, written with backslashes.
    EXPECT_EQ(dialog.request.initDir, platform::programFolder() + QStringLiteral("\\TempDDS"));
    ASSERT_EQ(ui.messages().size(), 1);
    EXPECT_EQ(ui.lastMessage().text, QStringLiteral("This option will convert your modified file ") + ddsPath()
                                         + QStringLiteral("\r\nto ") + texture
                                         + QStringLiteral("\r\nand create a backup of the original file. Continue?"));
    EXPECT_EQ(ui.lastMessage().style, vb::vbYesNo + vb::vbExclamation);
    EXPECT_EQ(ui.mousePointer(), vb::vbDefault);

    // The unchanged image gives the original texture, byte for byte; the original is the backup.
    EXPECT_EQ(platform::encodeAnsi(shown), sourceXml());
    EXPECT_EQ(textureXmlNow(), sourceXml());
    // The unchanged image writes back the same bytes, yet the original is still kept as the .bak
    // file.
    EXPECT_EQ(tree.readFile(QStringLiteral("game/") + kTextureRel), original);
    EXPECT_EQ(tree.readFile(QStringLiteral("game/") + kTextureRel + QStringLiteral(".bak")), original);
    EXPECT_EQ(tree.readFile(QStringLiteral("game/Assets/VeltraneSamples/Sample01/Scenery/Trees/Textures/VS_Oak01.bin")), blueprint);
    // After success the whole TempDDS folder is removed.
    EXPECT_FALSE(tree.exists(QStringLiteral("program/TempDDS")));
}

TEST_F(TextureCommands, EditedImageChangesItsLevelAndTakesTheNextBackupName)
{
    // With .bak taken, the backup must go to .bak1 and leave the older file alone.
    tree.writeFile(QStringLiteral("game/") + kTextureRel + QStringLiteral(".bak"), "older");
    toDds();
    // The editor changed the first byte of level 2 and the last byte of the image.
    QByteArray dds = tree.readFile(QStringLiteral("program/TempDDS/VS_Oak01.dds"));
    ASSERT_GT(dds.size(), 128 + 128) << "the texture was not converted to DDS";
    // Byte 256 is 128 header bytes plus the 128 bytes of level 1, so it is the first byte of level
    // 2; 0xC4 turns that level's leading "A5" into "C4".
    dds[128 + 128] = char(0xC4);
    // The last byte of level 5 becomes 0x01, so its blob's last pair turns from "1B" into "01".
    dds[dds.size() - 1] = char(0x01);
    tree.writeFile(QStringLiteral("program/TempDDS/VS_Oak01.dds"), dds);

    ui.expectOpenFile(ddsPath()).expectMsgBox(vb::vbYes);
    ASSERT_TRUE(ConvertDdsToTexture({}));

    QByteArray expected = sourceXml();
    expected.replace("<d:blob d:size=\"32\">A52C", "<d:blob d:size=\"32\">C42C");
    // lastIndexOf finds level 5's blob, and its first 8 characters, "1B1B1B1B", are replaced.
    const qsizetype last = expected.lastIndexOf("1B1B1B1B </d:blob>");
    expected.replace(last, 8, "1B1B1B01");
    EXPECT_EQ(textureXmlNow(), expected);
    EXPECT_EQ(tree.readFile(QStringLiteral("game/") + kTextureRel + QStringLiteral(".bak")), QByteArray("older"));
    EXPECT_EQ(tree.readFile(QStringLiteral("game/") + kTextureRel + QStringLiteral(".bak1")), original);
}

TEST_F(TextureCommands, ImageFromAnotherFolderIsConvertedBesideIt)
{
    toDds();
    tree.makeDir(QStringLiteral("mine"));
    // The image and side file are copied under another name; the side file is looked up by the
    // image's own base name in its own folder.
    QFile::copy(ddsPath(), tree.path(QStringLiteral("mine/Oak.dds")));
    QFile::copy(tree.path(QStringLiteral("program/TempDDS/VS_Oak01.dat")), tree.path(QStringLiteral("mine/Oak.dat")));

    ui.expectOpenFile(tree.path(QStringLiteral("mine/Oak.dds"))).expectMsgBox(vb::vbYes);
    ASSERT_TRUE(ConvertDdsToTexture({}));
    // The rebuilt XML is written beside the chosen image as Oak.xml.
    EXPECT_EQ(tree.readFile(QStringLiteral("mine/Oak.xml")), sourceXml());
    EXPECT_EQ(textureXmlNow(), sourceXml());
    // The program's TempDDS folder is removed even though the image came from elsewhere.
    EXPECT_FALSE(tree.exists(QStringLiteral("program/TempDDS")));
}

TEST_F(TextureCommands, WriteBackFailuresLeaveTheTextureAsItWas)
{
    toDds();
    const QString datRel = QStringLiteral("program/TempDDS/VS_Oak01.dat");
    const QByteArray dat = tree.readFile(datRel);
    const QByteArray dds = tree.readFile(QStringLiteral("program/TempDDS/VS_Oak01.dds"));
    // verifyDone requires every queued answer to be used; with no message given, the only box
    // allowed is the Yes/No question, counted as the dialogs less the open-file dialog.
    const auto failsWith = [&](const QString& message) {
        ui.clearRecords();
        EXPECT_FALSE(ConvertDdsToTexture([](const QString&) {}));
        ui.verifyDone();
        if (message.isEmpty()) {
            EXPECT_EQ(ui.messages().size(), ui.dialogs().size() - 1); // only the question, if any
        } else {
            ASSERT_FALSE(ui.messages().isEmpty());
            EXPECT_EQ(ui.lastMessage().text, message);
            // Masking with 0x70 keeps only the icon bits of the style, whatever buttons were used.
            EXPECT_EQ(ui.lastMessage().style & 0x70, vb::vbExclamation);
        }
        EXPECT_EQ(ui.mousePointer(), vb::vbDefault);
        expectTextureUntouched();
    };

    // No image chosen, the answer No.
    ui.expectOpenFile(QString());
    failsWith(QString());
    ui.expectOpenFile(ddsPath()).expectMsgBox(vb::vbNo);
    failsWith(QString());

    // No side file, a damaged one.
    QFile::remove(tree.path(datRel));
    // Only an OK is queued: the side file is checked before the question is asked.
    ui.expectOpenFile(ddsPath()).expectMsgBox(vb::vbOK);
    failsWith(QStringLiteral("No header file found in TempFiles for this .dds file, cannot process further."));
    // Half of the side file is enough to count as damaged.
    tree.writeFile(datRel, dat.left(dat.size() / 2));
    ui.expectOpenFile(ddsPath()).expectMsgBox(vb::vbOK);
    failsWith(QStringLiteral("The header file ") + tree.path(QStringLiteral("program/TempDDS/VS_Oak01.dat"))
              + QStringLiteral(" is damaged, cannot process further."));
    tree.writeFile(datRel, dat);

    // An image shorter than its header and levels need.
    tree.writeFile(QStringLiteral("program/TempDDS/VS_Oak01.dds"), dds.left(dds.size() - 1));
    ui.expectOpenFile(ddsPath()).expectMsgBox(vb::vbYes).expectMsgBox(vb::vbOK);
    failsWith(QStringLiteral("The file ") + ddsPath() + QStringLiteral(" holds 311 bytes, but its header and the 5 levels "
                                                                         "named in its header file need 312 bytes. It must be "
                                                                         "saved with the format and the number of Mip-Maps it "
                                                                         "had; ")
              + texture + QStringLiteral(" has not been changed."));
    tree.writeFile(QStringLiteral("program/TempDDS/VS_Oak01.dds"), dds);

    // The rebuilt XML cannot be written.
    QFile::remove(tree.path(QStringLiteral("program/TempDDS/VS_Oak01.xml")));
    // A folder at the XML's path makes the rebuilt XML impossible to write.
    tree.makeDir(QStringLiteral("program/TempDDS/VS_Oak01.xml"));
    ui.expectOpenFile(ddsPath()).expectMsgBox(vb::vbYes).expectMsgBox(vb::vbOK);
    failsWith(QStringLiteral("An error occurred while writing ") + tree.path(QStringLiteral("program/TempDDS/VS_Oak01.xml")));
    QDir(tree.path(QStringLiteral("program/TempDDS/VS_Oak01.xml"))).removeRecursively();

    // serz.exe fails: the texture, its folder and the image and side file stay.
    {
        // With SERZ_FAIL naming this XML, the test serializer fails on it with exit status 2, as
        // the expected message shows.
        ScopedEnv fail("SERZ_FAIL", "VS_Oak01.xml");
        ui.expectOpenFile(ddsPath()).expectMsgBox(vb::vbYes).expectMsgBox(vb::vbOK);
        failsWith(QStringLiteral("SERZ.EXE could not convert ") + tree.path(QStringLiteral("program/TempDDS/VS_Oak01.xml"))
                  + QStringLiteral(" (exit status 2).\r\n") + texture + QStringLiteral(" has not been changed."));
    }
    // After the serializer failure the side file and image stay, so the user can try again.
    EXPECT_EQ(tree.readFile(datRel), dat);
    EXPECT_EQ(tree.readFile(QStringLiteral("program/TempDDS/VS_Oak01.dds")), dds);

    // Every backup name taken.
    const QString textureRel = QStringLiteral("game/") + kTextureRel;
    // The .bak file plus .bak1 to .bak50 take all 51 backup names.
    tree.writeFile(textureRel + QStringLiteral(".bak"), "b");
    for (int n = 1; n <= 50; ++n)
        tree.writeFile(textureRel + QStringLiteral(".bak") + QString::number(n), "b");
    ui.clearRecords();
    ui.expectOpenFile(ddsPath()).expectMsgBox(vb::vbYes).expectMsgBox(vb::vbOK);
    EXPECT_FALSE(ConvertDdsToTexture({}));
    EXPECT_TRUE(ui.lastMessage().text.startsWith(QStringLiteral("All 51 backup names of ") + texture));
    EXPECT_EQ(tree.readFile(textureRel), original);
    // Existing backups are never overwritten when no free name is left.
    EXPECT_EQ(tree.readFile(textureRel + QStringLiteral(".bak50")), QByteArray("b"));
    EXPECT_EQ(tree.readFile(QStringLiteral("program/TempDDS/VS_Oak01.dds")), dds);
}
