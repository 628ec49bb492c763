#include "db/ServerAddress.h"
#include "support/QStringPrinter.h"

#include <QList>

#include <gtest/gtest.h>

namespace zep::test {
namespace {

TEST(ServerAddressTest, UsableSettingsPassAndEveryOtherIsToldWhy)
{
    struct Case {
        QString setting;
        QString toldAbout; // empty: usable
    };
    const QList<Case> cases = {
        {"", ""},
        {"   ", ""},
        {"postgresql://zep@server/zep", ""},
        {"postgres://server:5433/zep?sslmode=require", ""},
        {"postgresql://zep@/zep?host=/tmp/pg", ""},
        {"CNCPRG.mdb", "keine gültige Angabe"},
        {"/srv/zep/CNCPRG.mdb", "keine gültige Angabe"},
        {"mysql://server/zep", "keine gültige Angabe"},
        {"postgresql://server:notaport/zep", "ist ungültig"},
        {"postgresql://zep:geheim@server/zep", "Passwort"},
        {"postgresql://zep@server/zep?password=geheim", "Passwort"},
        {"postgresql://server", "fehlt der Name der Datenbank"},
        {"postgresql://server/", "fehlt der Name der Datenbank"},
    };
    for (const Case &c : cases) {
        const std::optional<QString> problem = ServerAddress::problem(c.setting);
        if (c.toldAbout.isEmpty()) {
            EXPECT_FALSE(problem) << qPrintable(c.setting) << ": " << qPrintable(problem.value_or(""));
        } else {
            ASSERT_TRUE(problem) << qPrintable(c.setting);
            EXPECT_TRUE(problem->contains(c.toldAbout)) << qPrintable(*problem);
            // What is told never repeats a password.
            EXPECT_FALSE(problem->contains("geheim")) << qPrintable(*problem);
        }
    }
}

TEST(ServerAddressTest, ShownAddressLeavesAnyPasswordOut)
{
    const QList<std::pair<QString, QString>> cases = {
        {"postgresql://zep@server/zep", "postgresql://zep@server/zep"},
        {"postgresql://server:5432/zep", "postgresql://server:5432/zep"},
        {"postgresql://zep:geheim@server:5432/zep", "postgresql://zep@server:5432/zep"},
        {"postgresql://zep@server/zep?password=geheim", "postgresql://zep@server/zep"},
        {"postgresql://zep@server/zep?sslmode=require&password=geheim", "postgresql://zep@server/zep?sslmode=require"},
        {"postgresql://zep@server/zep?password=geheim&sslmode=require", "postgresql://zep@server/zep?sslmode=require"},
        {" postgresql://zep@/zep?host=/tmp/pg ", "postgresql://zep@/zep?host=/tmp/pg"},
    };
    for (const auto &[address, shown] : cases)
        EXPECT_EQ(ServerAddress::shown(address), shown) << qPrintable(address);
}

} // namespace
} // namespace zep::test
