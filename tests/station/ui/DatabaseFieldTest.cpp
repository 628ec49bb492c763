#include "UiFixture.h"

#include "station/StationSettings.h"
#include "station/ui/SettingsDialog.h"

#include <QLineEdit>
#include <gtest/gtest.h>

using namespace zep;
using namespace zep::test;

namespace {

struct DatabaseFieldTest : ::testing::Test, SessionFixture {
    DatabaseFieldTest()
    {
        storeDirectories();
        settings.write("Settings", "Datenbank", "postgresql://zep@alt/zep");
        state->verzeichnis = settings.read("Settings", "Verzeichnis");
        state->readCatalogueSetting();
        dialog = std::make_unique<SettingsDialog>(nullptr, service, prompts);
        dialog->show();
    }
    QLineEdit *field() { return dialog->field(9); }
    StationSettings service{*state};
    std::unique_ptr<SettingsDialog> dialog;
};

} // namespace

TEST_F(DatabaseFieldTest, ShowsTheSettingAndSaysWhereAnEmptyValueLeads)
{
    ASSERT_NE(field(), nullptr);
    EXPECT_EQ(field()->text(), "postgresql://zep@alt/zep");
    EXPECT_TRUE(field()->toolTip().contains("CNCPRG.mdb im Programmverzeichnis"));
    EXPECT_TRUE(field()->toolTip().contains("postgresql://"));
    EXPECT_TRUE(field()->toolTip().contains(".pgpass"));
}

TEST_F(DatabaseFieldTest, AMalformedValueKeepsTheDialogOpenWithTheFieldMarked)
{
    field()->setText("postgresql://zep:geheim@neu/zep");
    dialog->pressApply();
    EXPECT_TRUE(dialog->isVisible());
    ASSERT_EQ(prompts.asked().size(), 1);
    EXPECT_EQ(prompts.asked().first().title, "Datenbank-Einstellung ungültig!");
    EXPECT_TRUE(prompts.asked().first().text.contains(".pgpass"));
    EXPECT_TRUE(field()->styleSheet().contains("255, 255, 0"));
    EXPECT_EQ(settings.read("Settings", "Datenbank"), "postgresql://zep@alt/zep");
}

TEST_F(DatabaseFieldTest, AChangedValueIsSavedAndTheUserToldItCountsAtTheNextStart)
{
    field()->setText("postgresql://zep@neu/zep");
    dialog->pressApply();
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(settings.read("Settings", "Datenbank"), "postgresql://zep@neu/zep");
    ASSERT_EQ(prompts.asked().size(), 1);
    EXPECT_EQ(prompts.asked().first().text, StationSettings::databaseChangedText());
}
