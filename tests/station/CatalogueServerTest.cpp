#include "StationFixture.h"

#include "db/Database.h"
#include "db/Schema.h"
#include "station/CatalogueConnection.h"
#include "station/Station.h"
#include "station/StationInternals.h"
#include "station/StationSettings.h"
#include "support/PostgresServer.h"
#include "support/RunUntil.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QThread>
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

    // The start on a server goes on when the server has answered.
    Station::LoadOutcome run()
    {
        NoStationDialogs dialogs;
        std::optional<Station::LoadOutcome> outcome;
        station->load(dialogs, env.root() + "drive/", [&](Station::LoadOutcome o) { outcome = o; });
        EXPECT_TRUE(runUntil([&] { return outcome.has_value(); }, 15000)) << "the start did not end";
        return outcome.value_or(Station::LoadOutcome::EndProgram);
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

TEST_F(ServerStation, AStartWhileTheServerIsDownGoesOnAndCatchesUpWhenItAnswers)
{
    settings.write("Settings", "Datenbank", url);
    StationInternals::catalogueLink(*station).setPauses({200, 400});
    bool restored = false;
    QObject::connect(station.get(), &Station::catalogueRestored, [&] { restored = true; });
    int machineLists = 0;
    QObject::connect(station.get(), &Station::machineListChanged, [&] { ++machineLists; });
    ASSERT_TRUE(PostgresServer::shared().stop());
    EXPECT_EQ(run(), Station::LoadOutcome::Ready);
    const bool startedAgain = PostgresServer::shared().start();
    ASSERT_TRUE(startedAgain) << qPrintable(PostgresServer::shared().error());
    // The station runs: its connections are open, the directory check waits.
    EXPECT_TRUE(station->loaded());
    EXPECT_TRUE(statuses.contains("Katalog-Server nicht erreichbar – neuer Versuch in 1 s"))
        << qPrintable(statuses.join('\n'));
    EXPECT_TRUE(prompts.asked().isEmpty()) << "no box for a server that is away";

    EXPECT_TRUE(runUntil([&] { return restored; }, 15000));
    EXPECT_TRUE(statuses.contains("Katalog-Server wieder erreichbar")) << qPrintable(statuses.join('\n'));
    // What the start would have done with the catalogue comes now.
    EXPECT_EQ(serverValue("SELECT count(*) FROM information_schema.tables WHERE table_name = 'dateiliste'"), "1");
    EXPECT_EQ(machineLists, 2);
    EXPECT_FALSE(StationInternals::database(*station).serverLost());
    EXPECT_TRUE(env.readFile(env.programDir() + "Logbuch.txt").contains("nicht erreichbar"));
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

namespace {

struct DatabaseSetting : ::testing::Test, SessionFixture {
    DatabaseSetting()
    {
        storeDirectories();
        state->readMonitoredDirectory();
        state->readCurrentValues();
        state->readCatalogueSetting();
    }
    StationSettings service{*state};

    bool told(const StationSettings::Applied &applied, const QString &title)
    {
        for (const auto &check : applied.checks)
            if (check.title == title)
                return true;
        return false;
    }
};

} // namespace

TEST_F(DatabaseSetting, AnUnusableValueIsRefusedAndNothingIsStored)
{
    for (const QString value : {"CNCPRG.mdb", "postgresql://zep:geheim@server/zep", "postgresql://server:99999/zep"}) {
        SettingsDraft draft = service.draft();
        draft.intervall = "9";
        draft.datenbank = value;
        const StationSettings::Applied applied = service.apply(draft);
        EXPECT_FALSE(applied.applied) << qPrintable(value);
        EXPECT_TRUE(applied.databaseRefused);
        EXPECT_TRUE(told(applied, "Datenbank-Einstellung ungültig!")) << qPrintable(value);
        EXPECT_EQ(settings.read("Settings", "Intervall"), "") << "nothing of the draft is stored";
        EXPECT_EQ(settings.read("Settings", "Datenbank"), "");
    }
}

TEST_F(DatabaseSetting, AChangeIsStoredAndCountsFromTheNextStart)
{
    SettingsDraft draft = service.draft();
    EXPECT_EQ(draft.datenbank, "");
    draft.datenbank = "  postgresql://zep@server/zep ";
    StationSettings::Applied applied = service.apply(draft);
    ASSERT_TRUE(applied.applied);
    EXPECT_EQ(settings.read("Settings", "Datenbank"), "postgresql://zep@server/zep");
    ASSERT_EQ(applied.checks.size(), 1);
    EXPECT_EQ(applied.checks.first().text, StationSettings::databaseChangedText());
    // The running station keeps the catalogue it started with.
    EXPECT_EQ(state->catalogueSetting, "");
    EXPECT_EQ(state->shownCatalogue(), dbPath());

    // Applied again unchanged: nothing to tell. Emptied: the file from the next start.
    applied = service.apply(service.draft());
    EXPECT_TRUE(applied.applied);
    EXPECT_TRUE(applied.checks.isEmpty());
    draft = service.draft();
    draft.datenbank.clear();
    applied = service.apply(draft);
    EXPECT_TRUE(applied.applied);
    EXPECT_EQ(settings.read("Settings", "Datenbank"), "");
    EXPECT_TRUE(told(applied, "ZEP"));
}
