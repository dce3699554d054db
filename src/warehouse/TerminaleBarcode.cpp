/*
 * Brings the readings of a barcode terminal from the device to item rows. The settings are saved
 * together with a ready command line; a download deletes the old reading file, passes that command
 * to the configured TerminalDownloader and hands the resulting file to the caller.
 * LeggiFileLetture then cuts the file into codes and quantities, and LettureInArticoli resolves
 * them against the item archive. The downloaders share one scale of results, 0 for success and
 * negative codes for failures, which MessaggioScaricoTerminale turns into text. The stored
 * settings and one replaceable downloader are the state kept between calls.
 */
#include "warehouse/TerminaleBarcode.h"

#include "core/Ambiente.h"
#include "core/Avvisi.h"
#include "core/ControlliCodici.h"
#include "core/Formattazione.h"
#include "core/Impostazioni.h"
#include "core/Percorsi.h"
#include "core/TestoAnsi.h"
#include "core/ricerche/CodiciAggiuntivi.h"
#include "core/ricerche/RicercaChiave.h"
#include "rules/DeterminaPrezzo.h"

#include <QFile>
#include <QHash>
#include <QFileInfo>
#include <QProcess>

namespace {

// The key names are what links the reading functions to the writing ones; renaming one makes the
// values already stored under it read as missing.
const QString chiaveLettore = QStringLiteral("Lettore barcode predefinito");
const QString chiaveCom = QStringLiteral("COM Uniterminal B30");
const QString chiaveBaud = QStringLiteral("BAUD Uniterminal B30");
const QString chiaveId = QStringLiteral("ID Terminale Uniterminal B30");
const QString chiaveComando = QStringLiteral("Stringa comando Uniterminal B30");
const QString chiaveProgramma = QStringLiteral("Programma Uniterminal B30");
const QString chiaveFile = QStringLiteral("File letture Uniterminal B30");

// Holds the downloader put in by ImpostaScaricatoreTerminale; an empty pointer means the
// configured one is used. It returns a reference so that the same function serves for reading and
// for assigning.
std::shared_ptr<TerminalDownloader> &scaricatoreDiProva()
{
    static std::shared_ptr<TerminalDownloader> s;
    return s;
}

// A value of the command line: what follows "nome=" up to the next comma ("path=" runs to the end).
QString parametro(const QString &comando, const QString &nome, bool finoAllaFine = false)
{
    // The search runs on an upper-case copy, while the value is cut from the original text, so a
    // folder name keeps its case.
    const QString c = comando.toUpper();
    const QString chiave = nome.toUpper() + QLatin1Char('=');
    qsizetype i = -1;
    // A match counts at the start or right after a comma, so the tail of a longer name is passed
    // over. In "xp=9,p=2" the name "p" is first found at 1, after an x, then at 5, after the
    // comma, and the value is "2".
    for (qsizetype da = 0; (da = c.indexOf(chiave, da)) >= 0; ++da)
        if (da == 0 || c.at(da - 1) == QLatin1Char(',')) {
            i = da;
            break;
        }
    if (i < 0)
        return {};
    const qsizetype inizio = i + chiave.size();
    // Without a further comma the value runs to the end of the command. With finoAllaFine commas
    // are part of the value, as a folder name may contain them.
    const qsizetype fine = finoAllaFine ? comando.size() : comando.indexOf(QLatin1Char(','), inizio);
    return comando.mid(inizio, (fine < 0 ? comando.size() : fine) - inizio).trimmed();
}

// An index outside 0 to massimo falls back to option 0: with massimo 3, "2" gives 2 and "7" gives
// 0.
int indiceOpzione(const QString &valore, int massimo)
{
    const int n = int(NumNullToZero(valore));
    return n < 0 || n > massimo ? 0 : n;
}

} // namespace

ScaricatoreProgramma::ScaricatoreProgramma(QString programma, QStringList argomenti, int attesaMs)
    : m_programma(std::move(programma))
    , m_argomenti(std::move(argomenti))
    , m_attesaMs(attesaMs)
{}

int ScaricatoreProgramma::esitoDaUscita(int codiceUscita)
{
    switch (codiceUscita) {
    case 0:
        return 0;
    case 1:
        return -2000;
    case 2:
        return -2100;
    case 3:
        return -3000;
    case 4:
        return -3100;
    // Exit code 7 becomes -7, which has no text of its own and is shown as an unhandled error with
    // that number.
    default:
        return -codiceUscita;
    }
}

int ScaricatoreProgramma::B30XferRx(const QString &comando)
{
    // The command counts ports from 1 and PortaSerialeTerminale from 0: "p=2" gives 1, hence
    // /dev/ttyUSB1 or /dev/ttyS1.
    const int porta = int(NumNullToZero(parametro(comando, QStringLiteral("p")))) - 1;
    QProcess p;
    p.setProgram(m_programma);
    p.setArguments(m_argomenti + QStringList{comando, PortaSerialeTerminale(porta)});
    p.start();
    if (!p.waitForStarted())
        return -1;
    // The calling thread waits here for up to m_attesaMs, two minutes by default. After the kill a
    // second wait lets the process end before p is destroyed.
    if (!p.waitForFinished(m_attesaMs)) {
        p.kill();
        p.waitForFinished();
        return -1;
    }
    // After a crash the exit code has no meaning, so it is not passed to esitoDaUscita.
    if (p.exitStatus() != QProcess::NormalExit)
        return -1;
    return esitoDaUscita(p.exitCode());
}

ScaricatoreFileEsistente::ScaricatoreFileEsistente(QString file)
    : m_file(std::move(file))
{}

int ScaricatoreFileEsistente::B30XferRx(const QString &comando)
{
    const QString destinazione = FileLettureDelComando(comando);
    QFile f(m_file);
    if (!f.open(QIODevice::ReadOnly))
        return -3000;
    // The canonical path resolves links and is empty for a file that does not exist. A destination
    // not there yet therefore differs from the source just opened, and the copy goes ahead.
    if (QFileInfo(m_file).canonicalFilePath() == QFileInfo(destinazione).canonicalFilePath())
        return 0;
    return ScriviFileAtomico(destinazione, f.readAll()) ? 0 : -3000;
}

ScaricatoreSimulato::ScaricatoreSimulato(QStringList righe, int esito)
    : m_righe(std::move(righe))
    , m_esito(esito)
{}

int ScaricatoreSimulato::B30XferRx(const QString &comando)
{
    // The command is recorded before the result is decided, so it can be inspected after a
    // simulated failure too; in that case no file is written.
    ultimoComando = comando;
    if (m_esito != 0)
        return m_esito;
    QByteArray testo;
    for (const QString &r : m_righe)
        testo += TestoAnsi::codifica(r) + "\r";
    return ScriviFileAtomico(FileLettureDelComando(comando), testo) ? 0 : -3000;
}

namespace {
// Without a configured terminal the download fails as an unhandled result.
class ScaricatoreAssente final : public TerminalDownloader
{
public:
    int B30XferRx(const QString &) override { return -1; }
};
} // namespace

// The choice is made anew at each call, starting from the replacement set by
// ImpostaScaricatoreTerminale, which wins over the stored settings.
std::shared_ptr<TerminalDownloader> ScaricatoreConfigurato()
{
    if (scaricatoreDiProva())
        return scaricatoreDiProva();
    const QString file = GetKeyIni(FileBarcode(), chiaveFile, true);
    if (!file.isEmpty())
        return std::make_shared<ScaricatoreFileEsistente>(file);
    // Quotes keep an argument with spaces whole: rx "a b" splits into rx and a b. The first part
    // is the program; B30XferRx appends the command line and the device after the others.
    const QStringList parti = QProcess::splitCommand(GetKeyIni(FileBarcode(), chiaveProgramma, true));
    if (!parti.isEmpty())
        return std::make_shared<ScaricatoreProgramma>(parti.first(), parti.mid(1));
    return std::make_shared<ScaricatoreAssente>();
}

void ImpostaScaricatoreTerminale(std::shared_ptr<TerminalDownloader> scaricatore)
{
    scaricatoreDiProva() = std::move(scaricatore);
}

// The adapter is looked for at each call. Option 1 with just /dev/ttyUSB0 present gives
// /dev/ttyS1, because the number is kept and no other adapter is tried. A negative option counts
// as 0.
QString PortaSerialeTerminale(int porta)
{
    const int n = porta < 0 ? 0 : porta;
    const QString usb = QStringLiteral("/dev/ttyUSB%1").arg(n);
    return QFileInfo::exists(usb) ? usb : QStringLiteral("/dev/ttyS%1").arg(n);
}

// The position in this list is the stored baud option, so a change of order would change the
// meaning of settings already saved. The upper limit 3 in LeggiImpostazioniUniterminal goes with
// its four entries.
QStringList VelocitaUniterminal()
{
    return {QStringLiteral("9600"), QStringLiteral("4800"), QStringLiteral("2400"), QStringLiteral("1200")};
}

int LettorePredefinito()
{
    return indiceOpzione(GetKeyIni(FileBarcode(), chiaveLettore, true), 2);
}

bool ScriviLettorePredefinito(int indice)
{
    return ScriviChiaveIni(FileBarcode(), chiaveLettore, QString::number(indice));
}

ImpostazioniUniterminal LeggiImpostazioniUniterminal()
{
    ImpostazioniUniterminal i;
    i.porta = indiceOpzione(GetKeyIni(FileBarcode(), chiaveCom, true), 3);
    i.baud = indiceOpzione(GetKeyIni(FileBarcode(), chiaveBaud, true), 3);
    i.id = GetKeyIni(FileBarcode(), chiaveId, true);
    return i;
}

bool IdTerminaleValido(const QString &id)
{
    const QString t = id.trimmed();
    if (t.isEmpty())
        return true;
    for (const QChar c : t)
        if (!c.isDigit())
            return false;
    // The length limit also protects the conversion: toInt gives 0 for a number too large for an
    // int, which would pass the test on 255. "255" is accepted, "256" and "0255" are refused.
    return t.size() <= 3 && t.toInt() <= 255;
}

bool ScriviImpostazioniUniterminal(const ImpostazioniUniterminal &i, const QString &titolo)
{
    if (!IdTerminaleValido(i.id)) {
        avvisi().beep();
        mostraAvviso(QStringLiteral("Attenzione l'ID terminale deve avere un valore compreso tra 0 e 255 (inclusi)."),
                     titolo);
        return false;
    }
    const QString file = FileBarcode();
    // The command line is stored beside the single values because ScaricaTerminaleBarcode reads
    // just the command; a change to the values alone would not reach the terminal. The writes stop
    // at the first one that fails. An empty identifier is stored as 0.
    return ScriviChiaveIni(file, chiaveCom, QString::number(i.porta))
           && ScriviChiaveIni(file, chiaveBaud, QString::number(i.baud))
           && ScriviChiaveIni(file, chiaveId, QString::number(i.id.trimmed().toInt()))
           && ScriviChiaveIni(file, chiaveComando, ComandoUniterminal(i, Ambiente::cartellaProgramma()));
}

// With porta 1, baud 1, id "7" and folder /opt/m the result is
// "p=2,b=4800,i=7,f=unitermi.txt,path=/opt/m". The path must stay last, since it is read back to
// the end of the line. A baud option outside the list gives the first speed.
QString ComandoUniterminal(const ImpostazioniUniterminal &i, const QString &cartella)
{
    return QStringLiteral("p=%1,b=%2,i=%3,f=unitermi.txt,path=%4")
        .arg(i.porta + 1)
        .arg(VelocitaUniterminal().value(i.baud, VelocitaUniterminal().first()))
        .arg(i.id.trimmed().toInt())
        .arg(cartella);
}

QString FileLettureDelComando(const QString &comando)
{
    QString nome = parametro(comando, QStringLiteral("f"));
    // The spelling matters where file names are case-sensitive: FileLetture looks for exactly
    // "Unitermi.txt".
    if (nome.isEmpty() || nome.compare(QLatin1String("unitermi.txt"), Qt::CaseInsensitive) == 0)
        nome = QStringLiteral("Unitermi.txt");
    // Only a file name: the command never sends the readings outside its folder.
    nome = QFileInfo(nome).fileName();
    QString cartella = parametro(comando, QStringLiteral("path"), true);
    if (cartella.isEmpty())
        cartella = Ambiente::cartellaProgramma();
    return TogliBarraFinale(cartella) + QLatin1Char('/') + nome;
}

QString FileLetture()
{
    return Ambiente::cartellaProgramma() + QStringLiteral("/Unitermi.txt");
}

// Each line gives one reading, even a blank one; LettureInArticoli drops the codes that come to
// nothing. A file that cannot be opened gives an empty list, just as an empty file does.
QList<LetturaTerminale> LeggiFileLetture(const QString &file)
{
    QList<LetturaTerminale> letture;
    QFile f(RisolviNomeFile(file));
    if (!f.open(QIODevice::ReadOnly))
        return letture;
    for (const QString &riga : TestoAnsi::righe(f.readAll())) {
        LetturaTerminale l;
        l.codice = riga.left(30).trimmed().left(25);
        // The quantity sits in columns 48 to 50: " 12" there reads as 12. A line too short to
        // reach them, or text that is not a number, gives 0.
        const QString q = riga.mid(47, 3).trimmed();
        l.quantita = TestoInNumero(q).value_or(0);
        letture << l;
    }
    return letture;
}

QString MessaggioScaricoTerminale(int esito)
{
    switch (esito) {
    case 0:
    case -2100:
        return {};
    case -2000:
        return QStringLiteral("Errore di apertura porta seriale, risorsa in uso. Codice errore: -2000");
    case -3000:
        return QStringLiteral("Errore di creazione file di ricezione. Codice errore: -3000");
    case -3100:
        return QStringLiteral("Errore di mancato handshacking tra Pc e B30. Codice errore: -3100");
    // A program that does not start, runs out of time or crashes ends here with -1.
    default:
        return QStringLiteral("Errore non gestito. Codice errore: ") + QString::number(esito);
    }
}

EsitoScaricoTerminale ScaricaTerminaleBarcode(TerminalDownloader &terminale)
{
    EsitoScaricoTerminale e;
    // No choice stored reads as the terminal, as the settings window shows it.
    const QString lettore = GetKeyIni(FileBarcode(), chiaveLettore, true).trimmed();
    // Only an empty value or a number equal to 0 goes on. Text that is not a number yields no
    // value, which also differs from 0, and the result keeps its initial state NessunLettore.
    if (!lettore.isEmpty() && TestoInNumero(lettore) != std::optional<double>(0))
        return e;
    // Removing the old file first means that readings of an earlier download cannot be taken for
    // new ones.
    CancellaFileSeEsiste(RisolviNomeFile(FileLetture()));
    const QString comando = ImpostaPathComandoTerminale(GetKeyIni(FileBarcode(), chiaveComando, true));
    e.codice = terminale.B30XferRx(comando);
    if (e.codice != 0) {
        e.stato = EsitoScaricoTerminale::Errore;
        return e;
    }
    e.stato = EsitoScaricoTerminale::Letture;
    // The result names FileLetture and not the command's file; the two meet because the stored
    // command asks for "unitermi.txt", which FileLettureDelComando spells the same way.
    e.file = FileLetture();
    return e;
}

void ScaricaLettureTerminale(const QString &titolo, const std::function<void(const QString &file)> &carica)
{
    // The local pointer shares ownership, so the downloader stays alive for the whole call even if
    // another one is put in its place meanwhile.
    const auto terminale = ScaricatoreConfigurato();
    const EsitoScaricoTerminale e = ScaricaTerminaleBarcode(*terminale);
    switch (e.stato) {
    case EsitoScaricoTerminale::NessunLettore:
        return;
    case EsitoScaricoTerminale::Letture:
        carica(e.file);
        return;
    case EsitoScaricoTerminale::Errore:
        avvisi().beep();
        // For -2100 the text is empty, so the beep above is the whole notice.
        if (const QString m = MessaggioScaricoTerminale(e.codice); !m.isEmpty())
            mostraAvviso(m, titolo);
        return;
    }
}

ArticoloLettura LeggiArticoloLettura(DatabaseAzienda &db,
                                     const QString &codice,
                                     const QString &listino,
                                     const QString &prezzoProposto,
                                     const QString &tipoCliFor,
                                     const QString &codiceCliFor)
{
    ArticoloLettura a;
    // The numbers passed to T below are positions in this list of columns, so a new column belongs
    // at the end.
    const auto r = RicercaChiave::leggi(db,
                                        QStringLiteral("Anagrafica Articoli"),
                                        RicercaChiave::codice(codice),
                                        {QStringLiteral("Descrizione Articolo"),
                                         QStringLiteral("Descrizione Articolo 2"),
                                         QStringLiteral("Unità di Misura"),
                                         QStringLiteral("Codice IVA")});
    // The initial values of ArticoloLettura already describe an item that is not in the archive.
    if (!r)
        return a;
    a.trovato = true;
    a.descrizione = r->T(0);
    a.descrizione2 = r->T(1);
    a.unitaMisura = r->T(2);
    a.codiceIva = r->T(3).trimmed();
    // Without price data the price stays 0. Of the counterpart's type just the first letter is
    // passed on.
    if (const auto p = LeggiArticoloPrezzo(db, codice))
        a.prezzo = DeterminaPrezzo(db, *p, listino, prezzoProposto, tipoCliFor.left(1), codiceCliFor);
    return a;
}

EsitoLettureArticoli LettureInArticoli(DatabaseAzienda &db,
                                       const QList<LetturaTerminale> &letture,
                                       const QString &listino,
                                       const QString &prezzoProposto,
                                       const QString &tipoCliFor,
                                       const QString &codiceCliFor,
                                       const std::function<bool(int, int)> &avanzamento)
{
    EsitoLettureArticoli e;
    const bool apice = LeggiRiferimento(db, QStringLiteral("Barcode converti apice in meno")) == QLatin1String("1");
    // Two lookups are remembered: text read to item code, and item code to item data. Two barcodes
    // of one item thus share a single reading of its data, and a text that leads to no item is
    // remembered as empty, so it is not searched again.
    QHash<QString, QString> codici;
    QHash<QString, ArticoloLettura> articoli;
    const int tutte = int(letture.size());
    e.righe.reserve(tutte);
    for (int i = 0; i < tutte; ++i) {
        // Called before readings 0, 500, 1000 and so on. For 1200 readings the calls are 0, 500
        // and 1000 of 1200, then 1200 of 1200 after the loop.
        if (avanzamento && (i % 500) == 0 && !avanzamento(i, tutte)) {
            e.righe.clear();
            e.annullato = true;
            return e;
        }
        QString letto = letture.at(i).codice;
        // The replacement comes before the lookup, so "A'1" and "A-1" share one remembered entry.
        if (apice)
            letto.replace(QLatin1Char('\''), QLatin1Char('-'));
        auto c = codici.constFind(letto);
        if (c == codici.constEnd())
            c = codici.insert(letto, GetArticoloDaCodiceAggiuntivo(db, letto, QString(), QString()).trimmed());
        if (c->isEmpty())
            continue;
        auto a = articoli.constFind(*c);
        if (a == articoli.constEnd())
            a = articoli.insert(*c, LeggiArticoloLettura(db, *c, listino, prezzoProposto, tipoCliFor, codiceCliFor));
        // Readings are not added together: an item read three times gives three rows in reading
        // order, each with its own quantity.
        e.righe.append({*c, letture.at(i).quantita, *a});
    }
    // The closing call reports completion and its answer is ignored, since the rows are ready.
    // With no readings at all it is called with 0 of 0.
    if (avanzamento)
        (void) avanzamento(tutte, tutte);
    return e;
}
