#include "einvoice/ScrittoreFatturaPA.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>

#include <atomic>
#include <thread>
#include <vector>

namespace {

void scrivi(const QString &file, const QByteArray &testo, const QDateTime &quando)
{
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(testo);
    f.close();
    // The modification time said outright: two writes within one clock tick must still differ.
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.setFileTime(quando, QFileDevice::FileModificationTime));
}

QByteArray schema(const char *tipo)
{
    return QByteArray("<?xml version=\"1.0\"?>"
                      "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\">"
                      "<xs:element name=\"valore\" type=\"xs:")
           + tipo + "\"/></xs:schema>";
}

// The schema is read once and kept, but a schema file changed on disk is read again; threads
// validating at once with the kept schema all get their own answer.
TEST(SchemaFatturaPA, LettoUnaVoltaERilettoSeCambiaAncheTraPiuThread)
{
    QTemporaryDir cartella;
    ASSERT_TRUE(cartella.isValid());
    const QString file = cartella.filePath(QStringLiteral("prova.xsd"));
    const QDateTime prima = QDateTime::currentDateTime().addSecs(-60);
    scrivi(file, schema("integer"), prima);
    QStringList err;
    EXPECT_TRUE(ValidaSchemaFatturaPA("<valore>12</valore>", file, err)) << err.join(u'\n').toStdString();
    EXPECT_FALSE(ValidaSchemaFatturaPA("<valore>dodici</valore>", file, err));

    std::atomic<int> giusti = 0;
    std::vector<std::thread> thread;
    for (int i = 0; i < 8; ++i)
        thread.emplace_back([&, i] {
            for (int n = 0; n < 50; ++n) {
                QStringList e;
                const bool numero = (i + n) % 2 == 0;
                const bool ok = ValidaSchemaFatturaPA(numero ? QByteArray("<valore>7</valore>")
                                                             : QByteArray("<valore>sette</valore>"),
                                                      file,
                                                      e);
                if (ok == numero && ok == e.isEmpty())
                    ++giusti;
            }
        });
    for (auto &t : thread)
        t.join();
    EXPECT_EQ(giusti.load(), 8 * 50);

    scrivi(file, schema("string"), prima.addSecs(30));
    err.clear();
    EXPECT_TRUE(ValidaSchemaFatturaPA("<valore>dodici</valore>", file, err)) << err.join(u'\n').toStdString();

    // A schema that no longer reads is said so, not served from before.
    scrivi(file, "<xs:schema", prima.addSecs(45));
    err.clear();
    EXPECT_FALSE(ValidaSchemaFatturaPA("<valore>dodici</valore>", file, err));
    EXPECT_TRUE(err.join(u'\n').contains(QLatin1String("non leggibile")));
}

} // namespace
