/*
 * Checks the texts that go with a printed document: placeholders filled into an e-mail text, and
 * the code and file name of the archived PDF. The code is built first, from type, year, series and
 * number, and is then joined to a folder to give the file name.
 */
#include "documents/ComandoStampa.h"

#include <QDir>

#include <gtest/gtest.h>

TEST(ComandoStampa, SegnapostiInUnaSolaPassata)
{
    // The fields feed %t, %n, %s, %d, %c and %a in this order. The fifth holds placeholders
    // itself, so a second pass over the result would turn "Rossi %a %n" into "Rossi Ditta Srl 15".
    const SegnapostiEmail v{QStringLiteral("FATTURA"),
                            QStringLiteral("15"),
                            QStringLiteral("A"),
                            QStringLiteral("03/04/2024"),
                            QStringLiteral("Rossi %a %n"),
                            QStringLiteral("Ditta Srl")};
    EXPECT_EQ(SostituisciSegnapostiEmail(QStringLiteral("Fattura %n%s del %d"), v),
              QStringLiteral("Fattura 15A del 03/04/2024"));
    // A name holding placeholders stays as typed; unknown and trailing "%" stay too.
    EXPECT_EQ(SostituisciSegnapostiEmail(QStringLiteral("%t a %c da %a, 5%x %"), v),
              QStringLiteral("FATTURA a Rossi %a %n da Ditta Srl, 5%x %"));
}

TEST(ComandoStampa, CodiceENomeDelFileArchiviato)
{
    // An empty series keeps its place, hence the two hyphens in a row.
    EXPECT_EQ(GetCodiceDocumentoArchivioOttico(QStringLiteral("FATTURA"), QDate(2024, 5, 1), {}, QStringLiteral("15")),
              QStringLiteral("FV-2024--15"));
    EXPECT_EQ(GetCodiceDocumentoArchivioOttico(QStringLiteral("PREVENTIVO"),
                                               QDate(2023, 1, 1),
                                               QStringLiteral("B"),
                                               QStringLiteral("7")),
              QStringLiteral("PR-2023-B-7"));
    // A type that has no archive code gives an empty string.
    EXPECT_EQ(GetCodiceDocumentoArchivioOttico(QStringLiteral("OFFERTA"),
                                               QDate(2023, 1, 1),
                                               QStringLiteral("B"),
                                               QStringLiteral("7")),
              QString());

    const QString cartella = QDir::tempPath() + QStringLiteral("/archivio");
    EXPECT_EQ(NomeFileArchiviazioneOttica(cartella, QStringLiteral("FV-2023-B-7")),
              cartella + QStringLiteral("/FV-2023-B-7.PDF"));
    EXPECT_FALSE(NomeFileArchiviazioneOttica(QStringLiteral("  "), QStringLiteral("FV-2023-B-7")));
    // Separators and ".." in the series never leave the folder.
    for (const char *serie : {"../..", "/etc", "..\\x", ".."}) {
        // The result can be dereferenced because the folder is not blank; a blank one gives no
        // value, as checked above.
        const QString nome = *NomeFileArchiviazioneOttica(cartella,
                                                          GetCodiceDocumentoArchivioOttico(QStringLiteral("FATTURA"),
                                                                                           QDate(2024, 1, 1),
                                                                                           QString::fromLatin1(serie),
                                                                                           QStringLiteral("1")));
        // A "/" left in the file name would add a level to this path.
        EXPECT_EQ(QFileInfo(nome).absolutePath(), cartella) << serie;
    }
}
