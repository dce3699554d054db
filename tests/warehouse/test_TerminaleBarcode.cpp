/*
 * Follows a barcode terminal download from its settings to the parsed readings. The settings are
 * lines of barcode.ini; the download takes the command stored there, passes it to a downloader
 * object and, on success, names the file that LeggiFileLetture() turns into codes and quantities.
 * The downloader is a simulated one, an outside program run through /bin/sh, or the one the ini
 * file configures. All of it depends on CORVELLA_HOME, which the fixture points at a temporary
 * folder before each test and puts back afterwards.
 */
#include "core/Ambiente.h"
#include "core/Impostazioni.h"
#include "core/TestoAnsi.h"
#include "support/AvvisiScriptati.h"
#include "warehouse/TerminaleBarcode.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A program folder of its own, barcode.ini and the reading file in it.
class TerminaleBarcodeTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_home = qgetenv("CORVELLA_HOME");
        qputenv("CORVELLA_HOME", m_dir.path().toUtf8());
    }
    // Runs even when a test stops at a failed ASSERT, so the next test does not inherit this
    // folder.
    void TearDown() override
    {
        ImpostaScaricatoreTerminale(nullptr);
        qputenv("CORVELLA_HOME", m_home);
    }

    QString cartella() const { return Ambiente::cartellaProgramma(); }
    // A missing file reads as an empty list, the same as a file with no lines.
    QStringList righeIni() const
    {
        QFile f(FileBarcode());
        return f.open(QIODevice::ReadOnly) ? TestoAnsi::righe(f.readAll()) : QStringList();
    }
    // Opening with WriteOnly truncates, so each call replaces the whole file and keys written
    // earlier are gone. A failed ASSERT leaves only this helper, not the test that called it.
    void scriviIni(const QStringList &righe)
    {
        QFile f(FileBarcode());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(TestoAnsi::unisciRighe(righe));
    }

    QTemporaryDir m_dir;
    // The value CORVELLA_HOME had before SetUp(), kept for TearDown().
    QByteArray m_home;
    AvvisiScriptati avvisi;
};

TEST_F(TerminaleBarcodeTest, ImpostazioniSenzaFileEPoiSalvate)
{
    const ImpostazioniUniterminal vuote = LeggiImpostazioniUniterminal();
    EXPECT_EQ(vuote.porta, 0);
    EXPECT_EQ(vuote.baud, 0);
    EXPECT_EQ(vuote.id, QString());
    EXPECT_EQ(LettorePredefinito(), 0);

    // Port and speed are stored as positions in a choice, while the command carries the real
    // values: port 2 becomes p=3 and speed 2 becomes b=2400. The identifier goes in as it is.
    ASSERT_TRUE(ScriviImpostazioniUniterminal({2, 2, QStringLiteral("12")}, QStringLiteral("T")));
    EXPECT_EQ(righeIni(),
              (QStringList{QStringLiteral("COM Uniterminal B30=2"),
                           QStringLiteral("BAUD Uniterminal B30=2"),
                           QStringLiteral("ID Terminale Uniterminal B30=12"),
                           QStringLiteral("Stringa comando Uniterminal B30=p=3,b=2400,i=12,f=unitermi.txt,path=")
                               + cartella()}));
    ASSERT_TRUE(ScriviLettorePredefinito(1));
    EXPECT_EQ(LettorePredefinito(), 1);
    // Read again after the default reader was written, to show that saving one key leaves the
    // others alone.
    const ImpostazioniUniterminal lette = LeggiImpostazioniUniterminal();
    EXPECT_EQ(lette.porta, 2);
    EXPECT_EQ(lette.baud, 2);
    EXPECT_EQ(lette.id, QStringLiteral("12"));

    // An identifier the terminal cannot have is refused and nothing changes.
    const QStringList prima = righeIni();
    EXPECT_FALSE(ScriviImpostazioniUniterminal({0, 0, QStringLiteral("256")}, QStringLiteral("T")));
    EXPECT_TRUE(avvisi.contiene(
        QStringLiteral("Attenzione l'ID terminale deve avere un valore compreso tra 0 e 255 (inclusi).")));
    EXPECT_EQ(righeIni(), prima);
    // 255 is the last number accepted, 256 above is the first refused, and an empty identifier
    // counts as valid.
    EXPECT_TRUE(IdTerminaleValido(QStringLiteral("255")));
    EXPECT_TRUE(IdTerminaleValido(QString()));
    EXPECT_FALSE(IdTerminaleValido(QStringLiteral("1000")));
}

// The stored command aims at the folder the settings were saved in; the download sends it
// upper-cased up to "PATH=" and aimed at this program's folder, the old readings gone first.
TEST_F(TerminaleBarcodeTest, ScaricoNellaCartellaDelProgrammaELettureLette)
{
    scriviIni({QStringLiteral("Lettore barcode predefinito=0"),
               QStringLiteral("Stringa comando Uniterminal B30=p=2,b=9600,i=0,f=unitermi.txt,path=/vecchia/cartella")});
    {
        // A leftover reading under the same file name: were it kept, the size check below would
        // find one reading too many.
        QFile vecchio(FileLetture());
        ASSERT_TRUE(vecchio.open(QIODevice::WriteOnly));
        vecchio.write("VECCHIO                                        9\r\n");
    }
    const QString barcode = QStringLiteral("8001234567890");
    // Thirty characters, five more than a code can hold. With 17 blanks the line reaches 47, and "
    // 12" fills columns 48 to 50, where the quantity stands; "resto" lies beyond and is ignored.
    const QString lungo = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ1234");
    auto terminale = std::make_shared<ScaricatoreSimulato>(QStringList{
        barcode.leftJustified(49) + QStringLiteral("6"),
        lungo + QString(17, QLatin1Char(' ')) + QStringLiteral(" 12") + QStringLiteral("resto"),
        QStringLiteral("A1").leftJustified(50),
        QStringLiteral("A2").leftJustified(47) + QStringLiteral("1,5"),
        QStringLiteral("A3").leftJustified(47) + QStringLiteral("x"),
    });
    const EsitoScaricoTerminale e = ScaricaTerminaleBarcode(*terminale);
    ASSERT_EQ(e.stato, EsitoScaricoTerminale::Letture);
    EXPECT_EQ(terminale->ultimoComando, QStringLiteral("P=2,B=9600,I=0,F=UNITERMI.TXT,PATH=") + cartella());
    // The command says UNITERMI.TXT but the file is spelled Unitermi.txt, which matters where file
    // names are case-sensitive; the reading below goes by e.file.
    EXPECT_EQ(e.file, cartella() + QStringLiteral("/Unitermi.txt"));

    struct Attesa
    {
        QString codice;
        double quantita;
    };
    // The code is cut to 25 characters, so the long one ends at Y. A blank quantity and one that
    // is not a number both give 0, and "1,5" takes the comma as decimal separator.
    const QList<Attesa> attese{{barcode, 6},
                               {lungo.left(25), 12},
                               {QStringLiteral("A1"), 0},
                               {QStringLiteral("A2"), 1.5},
                               {QStringLiteral("A3"), 0}};
    const QList<LetturaTerminale> letture = LeggiFileLetture(e.file);
    // Must be an ASSERT: with fewer readings the loop would index past the end of the list.
    ASSERT_EQ(letture.size(), attese.size());
    for (int i = 0; i < attese.size(); ++i) {
        EXPECT_EQ(letture.at(i).codice, attese.at(i).codice) << i;
        EXPECT_EQ(letture.at(i).quantita, attese.at(i).quantita) << i;
    }
}

TEST_F(TerminaleBarcodeTest, AltroLettoreNonScarica)
{
    // Only reader 0 leads to a download. The empty ultimoComando shows that the downloader was not
    // even called.
    for (const char *lettore : {"1", "2", "7"}) {
        scriviIni({QStringLiteral("Lettore barcode predefinito=") + QString::fromUtf8(lettore)});
        ScaricatoreSimulato terminale({QStringLiteral("A1")});
        EXPECT_EQ(ScaricaTerminaleBarcode(terminale).stato, EsitoScaricoTerminale::NessunLettore) << lettore;
        EXPECT_TRUE(terminale.ultimoComando.isEmpty()) << lettore;
    }
}

struct CasoEsito
{
    const char *nome;
    int uscita; // exit code of the outside program
    int esito;
    const char *messaggio;
};

// WithParamInterface adds just the parameter, because the fixture already derives from
// testing::Test and TestWithParam would bring in that base a second time.
class EsitiTerminale : public TerminaleBarcodeTest, public testing::WithParamInterface<CasoEsito>
{};

// The outside program's exit code becomes the library's result, and the result its message.
TEST_P(EsitiTerminale, UscitaRisultatoEMessaggio)
{
    const CasoEsito &c = GetParam();
    // With sh -c, the first argument after the script becomes $0. The closing "sh" fills that
    // place, so the command and the device added after it arrive as $1 and $2.
    ScaricatoreProgramma programma(QStringLiteral("/bin/sh"),
                                   {QStringLiteral("-c"),
                                    QStringLiteral("exit %1").arg(c.uscita),
                                    QStringLiteral("sh")});
    EXPECT_EQ(programma.B30XferRx(QStringLiteral("P=1,B=9600,I=0,F=UNITERMI.TXT,PATH=") + cartella()), c.esito);
    EXPECT_EQ(MessaggioScaricoTerminale(c.esito), QString::fromUtf8(c.messaggio));
}

// Exit codes 1 to 4 have results of their own; another code comes back negated, as 9 gives -9.
// Result -2100 has no message although it is not 0.
INSTANTIATE_TEST_SUITE_P(
    Codici,
    EsitiTerminale,
    testing::Values(
        CasoEsito{"Riuscito", 0, 0, ""},
        CasoEsito{"PortaInUso", 1, -2000, "Errore di apertura porta seriale, risorsa in uso. Codice errore: -2000"},
        CasoEsito{"SoloBeep", 2, -2100, ""},
        CasoEsito{"FileDiRicezione", 3, -3000, "Errore di creazione file di ricezione. Codice errore: -3000"},
        CasoEsito{"Handshaking", 4, -3100, "Errore di mancato handshacking tra Pc e B30. Codice errore: -3100"},
        CasoEsito{"Altro", 9, -9, "Errore non gestito. Codice errore: -9"}),
    [](const testing::TestParamInfo<CasoEsito> &i) { return std::string(i.param.nome); });

// The outside program gets the command and the serial device as its last two arguments and
// writes the readings where the command says; a program that cannot start is a failure.
TEST_F(TerminaleBarcodeTest, ProgrammaEsternoScriveIlFileDelComando)
{
    // printf writes A9 and then 4 right-aligned in 48 columns, 50 characters in all, with the
    // digit in the last quantity column and a lone CR as line end. The case makes the exit code
    // depend on $2: anything but a /dev/tty device would give -9 instead of 0.
    ScaricatoreProgramma programma(QStringLiteral("/bin/sh"),
                                   {QStringLiteral("-c"),
                                    QStringLiteral("printf 'A9%48s\\r' 4 > \"") + cartella()
                                        + QStringLiteral(
                                            "/Unitermi.txt\"; case \"$2\" in /dev/tty*) exit 0;; *) exit 9;; esac"),
                                    QStringLiteral("sh")});
    EXPECT_EQ(programma.B30XferRx(QStringLiteral("P=1,B=9600,I=0,F=UNITERMI.TXT,PATH=") + cartella()), 0);
    const QList<LetturaTerminale> l = LeggiFileLetture(FileLetture());
    ASSERT_EQ(l.size(), 1);
    EXPECT_EQ(l.first().codice, QStringLiteral("A9"));
    EXPECT_EQ(l.first().quantita, 4);

    ScaricatoreProgramma assente(m_dir.path() + QStringLiteral("/nessun-programma"), {});
    EXPECT_EQ(assente.B30XferRx(QStringLiteral("P=1,PATH=") + cartella()), -1);
}

// "Use an existing reading file": barcode.ini names it and the download copies it in place.
TEST_F(TerminaleBarcodeTest, FileLettureEsistenteConfigurato)
{
    const QString origine = m_dir.path() + QStringLiteral("/letture.txt");
    {
        QFile f(origine);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QStringLiteral("B7").leftJustified(49).toLatin1() + "3\n");
    }
    // No default reader is written here, and a missing key counts as reader 0, so the download
    // goes ahead.
    scriviIni({QStringLiteral("File letture Uniterminal B30=") + origine,
               QStringLiteral("Stringa comando Uniterminal B30=p=1,b=9600,i=0,f=unitermi.txt,path=/altrove")});
    const EsitoScaricoTerminale e = ScaricaTerminaleBarcode(*ScaricatoreConfigurato());
    ASSERT_EQ(e.stato, EsitoScaricoTerminale::Letture);
    const QList<LetturaTerminale> l = LeggiFileLetture(e.file);
    ASSERT_EQ(l.size(), 1);
    EXPECT_EQ(l.first().codice, QStringLiteral("B7"));
    EXPECT_EQ(l.first().quantita, 3);

    // With no terminal configured the download fails as an unhandled result.
    scriviIni({QStringLiteral("Stringa comando Uniterminal B30=p=1,b=9600,i=0,f=unitermi.txt,path=")});
    const EsitoScaricoTerminale senza = ScaricaTerminaleBarcode(*ScaricatoreConfigurato());
    EXPECT_EQ(senza.stato, EsitoScaricoTerminale::Errore);
    EXPECT_EQ(senza.codice, -1);
}

} // namespace
