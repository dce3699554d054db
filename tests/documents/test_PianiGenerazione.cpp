/*
 * Checks the plans kept as fixed-width text files: ScriviPiano turns lists of fields into padded
 * lines, LeggiPiano cuts lines back into fields, and BloccoPiano admits one holder at a time to a
 * plan. Four golden cases go through a parameterized round trip, from fields to bytes on disk and
 * back. The other tests cover refused numbers, short lines, a missing file, locking against
 * another process and the choice of the plans' folder.
 */
#include "core/Impostazioni.h"
#include "documents/PianiGenerazione.h"
#include "support/AvvisiScriptati.h"
#include "support/DbTest.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

namespace {

QByteArray leggiByte(const QString &percorso)
{
    QFile f(percorso);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The ASSERT ends only this helper, not the test that called it, and needs the void return type.
// The bytes are flushed when f goes out of scope, before the caller reads the file again.
void scriviByte(const QString &percorso, const QByteArray &byte)
{
    QFile f(percorso);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(byte);
}

struct CasoPiano
{
    const char *nome;
    TipoPiano tipo;
    QStringList campi;
    const char *riga; // UTF-8, as the line reads once decoded
};

// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the namespace
// of CasoPiano.
void PrintTo(const CasoPiano &c, std::ostream *os)
{
    *os << c.nome;
}

class PianoTest : public testing::TestWithParam<CasoPiano>
{
protected:
    QTemporaryDir cartella;
    AvvisiScriptati avvisi;
};

// Golden lines laid out by hand from the four layouts; the accented letters are one byte each.
const CasoPiano CasiPiano[] = {
    {"FattDiff",
     TipoPiano::FatturaDifferita,
     {"12", "A", "31/03/2024", "123", "", "05/03/2024", "FD", "Vendita città", "31/03/2024"},
     "12    A     31/03/2024123         05/03/2024FD Vendita città       31/03/2024"},
    {"FattImpe",
     TipoPiano::FatturaImpegno,
     {"7", "B2", "01/02/2024", "999999", "IMP", "15/01/2024", "VEN", "Evasione più lunga del campo", "ENTRAMBI RIFERIMENTI"},
     "7     B2    01/02/2024999999IMP   15/01/2024VENEvasione più lunga dENTRAMBI RIFERIMENTI          "},
    {"ImpePrev",
     TipoPiano::ImpegnoDaPreventivo,
     {"40", "", "10/04/2024", "1234567890", "09/04/2024", "IMP", "Impegno è così", "C00001", "P", "C", "1"},
     "40          10/04/2024123456789009/04/2024IMPImpegno è così      C00001P     C1"},
    {"FattCont",
     TipoPiano::FatturaContratto,
     {"5",
      "C",
      "30/06/2024",
      "CONTR-Ü01",
      "01/01/2024",
      "FC ",
      "Canone perché dovuto",
      "CLI001",
      "R30",
      "30/06/2024",
      "31/05/2024"},
     "5     C     30/06/2024CONTR-Ü01 01/01/2024FC Canone perché dovutoCLI001R3030/06/202431/05/2024"},
};

TEST_P(PianoTest, RigaScrittaInAnsiConCrLfERilettaConCrLfOLf)
{
    const CasoPiano &c = GetParam();
    const QString attesa = QString::fromUtf8(c.riga);
    // Guards the golden line itself: a miscounted space stops the case here. The size counts
    // characters, so an accented letter weighs one although it takes two bytes in UTF-8.
    ASSERT_EQ(attesa.size(), LunghezzaRigaPiano(c.tipo));

    ASSERT_TRUE(ScriviPiano(cartella.path(), c.tipo, {c.campi, c.campi}));
    const QString percorso = cartella.filePath(NomeFilePiano(c.tipo));
    const QByteArray byte = leggiByte(percorso);
    const QByteArray rigaAnsi = attesa.toLatin1(); // every letter used is in Latin-1 and Windows-1252 alike
    EXPECT_EQ(byte, rigaAnsi + "\r\n" + rigaAnsi + "\r\n");
    EXPECT_FALSE(QFile::permissions(percorso) & (QFileDevice::ReadOther | QFileDevice::WriteOther));

    // What comes back is the padded column, not the value given: "12" in a column of six returns
    // followed by four spaces, and "Evasione più lunga del campo" returns as its first 20
    // characters, "Evasione più lunga d".
    QStringList campiAttesi;
    qsizetype inizio = 0;
    for (const int l : LarghezzeCampiPiano(c.tipo)) {
        campiAttesi << attesa.mid(inizio, l);
        inizio += l;
    }
    const auto letti = LeggiPiano(cartella.path(), c.tipo);
    ASSERT_TRUE(letti);
    EXPECT_EQ(*letti, (QList<QStringList>{campiAttesi, campiAttesi}));

    // A file edited elsewhere with LF line ends reads the same.
    scriviByte(percorso, rigaAnsi + "\n" + rigaAnsi + "\n");
    EXPECT_EQ(LeggiPiano(cartella.path(), c.tipo), letti);
    // Text too long for its column is cut without a message, unlike the numbers in the next test.
    EXPECT_TRUE(avvisi.voci.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Quattro, PianoTest, testing::ValuesIn(CasiPiano), [](const auto &info) {
    return std::string(info.param.nome);
});

TEST(Piani, NumeroOltreSeiCifreRifiutaIlPianoELasciaQuelloDiPrima)
{
    QTemporaryDir cartella;
    AvvisiScriptati avvisi;
    const QStringList buona{"1", "", "31/03/2024", "10", "", "05/03/2024", "FD", "Vendita", ""};
    ASSERT_TRUE(ScriviPiano(cartella.path(), TipoPiano::FatturaDifferita, {buona}));
    const QByteArray prima = leggiByte(cartella.filePath(QStringLiteral("FATTDIFF.TXT")));

    // Fields 0 and 3 are numbers in columns six wide, and a seventh digit refuses the whole plan
    // instead of being cut. The good row comes first in the list, so writing rows before checking
    // them all would change the file and fail the byte comparison.
    for (const int campo : {0, 3}) {
        QStringList troppo = buona;
        troppo[campo] = QStringLiteral("1234567");
        avvisi.azzera();
        EXPECT_FALSE(ScriviPiano(cartella.path(), TipoPiano::FatturaDifferita, {buona, troppo})) << campo;
        ASSERT_EQ(avvisi.voci.size(), 1);
        EXPECT_TRUE(avvisi.voci.first().testo.contains(QStringLiteral("1234567")));
        EXPECT_EQ(leggiByte(cartella.filePath(QStringLiteral("FATTDIFF.TXT"))), prima);
    }
}

TEST(Piani, RigaCortaDaCampiVuotiEFileMancanteNonSiLegge)
{
    QTemporaryDir cartella;
    EXPECT_FALSE(LeggiPiano(cartella.path(), TipoPiano::ImpegnoDaPreventivo));
    // Written by hand without the last two positions, in lower case.
    scriviByte(cartella.filePath(QStringLiteral("impeprev.txt")), "40          10/04/2024123\r\n");
    const auto letti = LeggiPiano(cartella.path(), TipoPiano::ImpegnoDaPreventivo);
    ASSERT_TRUE(letti);
    ASSERT_EQ(letti->size(), 1);
    const QStringList &c = letti->first();
    ASSERT_EQ(c.size(), 11);
    // The line has 25 characters. The first three columns take 6 + 6 + 10 = 22, so the fourth, ten
    // wide, gets the three left and stays unpadded. Columns beyond the end come back empty, yet
    // the list keeps its eleven fields.
    EXPECT_EQ(c.at(3), QStringLiteral("123"));
    EXPECT_EQ(c.at(9), QString());
    EXPECT_EQ(c.at(10), QString());
}

TEST(Piani, BloccoTenutoDaUnAltroProcessoDiceInUso)
{
    const QString flock = QStandardPaths::findExecutable(QStringLiteral("flock"));
    ASSERT_FALSE(flock.isEmpty()) << "util-linux flock is needed to hold the lock from another process";
    QTemporaryDir cartella;
    AvvisiScriptati avvisi;
    const QString file = cartella.filePath(QStringLiteral("FATTDIFF.LCK"));
    const QString pronto = cartella.filePath(QStringLiteral("pronto"));

    QProcess altro;
    // One process holds the lock on its own descriptor: killing it frees the file. The marker is
    // written by a child without the descriptor, so nothing else holds the lock once it is killed.
    altro.start(QStringLiteral("sh"),
                {QStringLiteral("-c"),
                 QStringLiteral("exec 9>\"$0\"; \"$2\" -x 9; touch \"$1\" 9>&-; exec sleep 60"),
                 file,
                 pronto,
                 flock});
    ASSERT_TRUE(altro.waitForStarted());
    // flock waits until it has the lock, so the marker is created after that. The loop allows 500
    // turns of 10 ms, about five seconds, before the next check fails the test.
    for (int i = 0; i < 500 && !QFile::exists(pronto); ++i)
        QThread::msleep(10);
    ASSERT_TRUE(QFile::exists(pronto));

    BloccoPiano blocco(cartella.path(), TipoPiano::FatturaDifferita);
    EXPECT_FALSE(blocco.acquisisci());
    ASSERT_EQ(avvisi.voci.size(), 1);
    EXPECT_TRUE(avvisi.voci.first().testo.contains(QStringLiteral("FATTDIFF.TXT")));
    EXPECT_TRUE(avvisi.voci.first().testo.contains(QStringLiteral("in uso")));

    // Another mode's plan is free meanwhile.
    BloccoPiano contratti(cartella.path(), TipoPiano::FatturaContratto);
    EXPECT_TRUE(contratti.acquisisci());

    // The shell has replaced itself with sleep through exec, so this kill reaches the process that
    // holds descriptor 9. Waiting for its end matters, because the lock goes only when the
    // descriptor is closed. The same BloccoPiano can then try again after its refusal.
    altro.kill();
    altro.waitForFinished();
    EXPECT_TRUE(blocco.acquisisci());

    // Held here, a second holder in this process is refused too; released, it is free.
    BloccoPiano secondo(cartella.path(), TipoPiano::FatturaDifferita);
    EXPECT_FALSE(secondo.acquisisci());
    blocco.libera();
    EXPECT_TRUE(secondo.acquisisci());
}

class CartellaPianiTest : public DbTest
{};

TEST_P(CartellaPianiTest, DallImpostazioneDellAziendaOSottoLaSuaCartella)
{
    const QString predefinita = CartellaPiani(db, QStringLiteral("DIM"));
    EXPECT_TRUE(predefinita.endsWith(QStringLiteral("/Piani/DIM"))) << predefinita.toStdString();
    // The stored path ends in a slash and the folder returned does not, so a file name can be
    // joined with "/" without doubling it.
    ASSERT_TRUE(ScriviRiferimentoMemo(db, RiferimentoCartellaPiani, cartella() + QStringLiteral("/condivisa/")));
    EXPECT_EQ(CartellaPiani(db, QStringLiteral("DIM")), cartella() + QStringLiteral("/condivisa"));
}

CORVELLA_SU_ENTRAMBI_I_MOTORI(CartellaPianiTest);

} // namespace
