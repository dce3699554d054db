// Test entry point: a QApplication (widget tests run on the offscreen platform) around
// GoogleTest.
#include "core/db/ProtezioneDb.h"
#include "support/AttesaModale.h"

#include <QApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {
class FineAttese : public testing::EmptyTestEventListener
{
    void OnTestEnd(const testing::TestInfo &) override { AttesaModale::fineProva(); }
};
} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Per-user settings (QSettings) of the tests never touch the real user's.
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    // Password fingerprints at the real count take a third of a second each.
    ProtezioneDb::impostaIterazioniPerProve(1000);
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Corvella"));
    QApplication::setApplicationName(QStringLiteral("CorvellaProve"));
    testing::InitGoogleTest(&argc, argv);
    testing::UnitTest::GetInstance()->listeners().Append(new FineAttese);
    return RUN_ALL_TESTS();
}
