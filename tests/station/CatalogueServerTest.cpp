#include "StationFixture.h"

#include "db/Database.h"
#include "db/Schema.h"
#include "station/Station.h"
#include "station/StationInternals.h"
#include "support/PostgresServer.h"

#include <QFileInfo>
#include <gtest/gtest.h>

using namespace zep;
using namespace zep::test;

namespace {

// A station whose `Datenbank` setting names a catalogue on the test server.
struct ServerStation : PostgresTest, StationFixture {
    QStringList statuses;

    void SetUp() override
    {
        PostgresTest::SetUp();
        storeDirectories();
        QObject::connect(station.get(), &Station::statusChanged, [this](const QString &t) { statuses << t; });
    }

    Station::LoadOutcome run()
    {
        NoStationDialogs dialogs;
        return loadStation(dialogs, env.root() + "drive/");
    }

    QString serverValue(const QString &sql) { return PostgresServer::shared().query(database, sql); }
};

} // namespace

TEST_F(ServerStation, StartsOnTheCatalogueTheSettingNamesAndCreatesItsSchema)
{
    settings.write("Settings", "Datenbank", " " + url + " ");
    EXPECT_EQ(run(), Station::LoadOutcome::Ready);
    EXPECT_TRUE(statuses.contains("Öffne Datenbank... (" + url + ")")) << qPrintable(statuses.join('\n'));
    Database &db = StationInternals::database(*station);
    EXPECT_TRUE(db.isServer());
    EXPECT_TRUE(db.isOpen());
    // No file was looked for or made beside the program.
    EXPECT_FALSE(QFileInfo::exists(dbPath()));
    EXPECT_EQ(serverValue("SELECT count(*) FROM information_schema.tables WHERE table_name = 'dateiliste'"), "1");
    for (const auto &asked : prompts.asked())
        EXPECT_NE(asked.icon, PromptIcon::Critical) << qPrintable(asked.text);
}

TEST_F(ServerStation, AnEmptySettingStillOpensTheFileInTheProgramDirectory)
{
    settings.write("Settings", "Datenbank", "");
    ASSERT_TRUE(createFreshDatabase(dbPath()));
    EXPECT_EQ(run(), Station::LoadOutcome::Ready);
    EXPECT_TRUE(statuses.contains("Öffne Datenbank... (" + dbPath() + ")"));
    EXPECT_FALSE(StationInternals::database(*station).isServer());
    EXPECT_TRUE(StationInternals::database(*station).isOpen());
}

TEST_F(ServerStation, AnUnusableSettingEndsTheStartInsteadOfFallingBackToTheFile)
{
    // The file is there: a station that took it would keep a catalogue of its
    // own beside the shop's.
    ASSERT_TRUE(createFreshDatabase(dbPath()));
    for (const QString setting : {"/srv/CNCPRG.mdb", "postgresql://zep:geheim@server/zep", "postgresql://server"}) {
        settings.write("Settings", "Datenbank", setting);
        prompts.clear();
        EXPECT_EQ(run(), Station::LoadOutcome::EndProgram) << qPrintable(setting);
        ASSERT_EQ(prompts.asked().size(), 1) << qPrintable(setting);
        EXPECT_EQ(prompts.asked().first().title, "Datenbank-Einstellung ungültig!");
        EXPECT_TRUE(prompts.asked().first().text.contains("ZEP.ini"));
        EXPECT_FALSE(prompts.asked().first().text.contains("geheim"));
        EXPECT_FALSE(StationInternals::database(*station).isOpen());
    }
}
