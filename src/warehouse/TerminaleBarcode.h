#pragma once

#include <functional>

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

// The barcode terminal with memory: its settings in barcode.ini, the download of its readings
// into the reading file Unitermi.txt and the reading of that file. The terminal is reached
// through a TerminalDownloader, which honours the library's contract: it gets the command line
// and returns 0 when the readings are in the file named by "f=" in the folder named by "path=",
// a negative code otherwise.
class TerminalDownloader
{
public:
    virtual ~TerminalDownloader() = default;
    virtual int B30XferRx(const QString &comando) = 0;
};

// An outside program run with its argument list (no shell), then the command line and the
// serial device; its exit code maps onto the library's results.
class ScaricatoreProgramma final : public TerminalDownloader
{
public:
    ScaricatoreProgramma(QString programma, QStringList argomenti, int attesaMs = 120000);
    int B30XferRx(const QString &comando) override;
    // 0 -> 0, 1 -> -2000, 2 -> -2100, 3 -> -3000, 4 -> -3100, any other n -> -n.
    static int esitoDaUscita(int codiceUscita);

private:
    QString m_programma;
    QStringList m_argomenti;
    int m_attesaMs;
};

// A reading file already on disk, copied where the command wants the readings.
class ScaricatoreFileEsistente final : public TerminalDownloader
{
public:
    explicit ScaricatoreFileEsistente(QString file);
    int B30XferRx(const QString &comando) override;

private:
    QString m_file;
};

// A terminal that answers with the given readings (or the given failure): tests and trials.
class ScaricatoreSimulato final : public TerminalDownloader
{
public:
    explicit ScaricatoreSimulato(QStringList righe, int esito = 0);
    int B30XferRx(const QString &comando) override;
    QString ultimoComando;

private:
    QStringList m_righe;
    int m_esito;
};

// The downloader barcode.ini names: "File letture Uniterminal B30" (an existing reading file)
// first, else "Programma Uniterminal B30" (program and arguments, split as a command line is
// but never by a shell). With neither, every download ends with "Errore non gestito" -1.
std::shared_ptr<TerminalDownloader> ScaricatoreConfigurato();
// Tests put their own terminal in place of the configured one; nullptr gives it back.
void ImpostaScaricatoreTerminale(std::shared_ptr<TerminalDownloader> scaricatore);

// Port option 0-3: /dev/ttyUSBn when that adapter is there, else /dev/ttySn.
QString PortaSerialeTerminale(int porta);

struct ImpostazioniUniterminal
{
    int porta = 0; // option index, 0 = "Com 1"
    int baud = 0;  // option index, 0 = "9600"
    QString id;    // as typed; empty reads as 0
};
QStringList VelocitaUniterminal(); // "9600", "4800", "2400", "1200"
int LettorePredefinito();          // an empty or missing value reads as 0
[[nodiscard]] bool ScriviLettorePredefinito(int indice);
ImpostazioniUniterminal LeggiImpostazioniUniterminal();
// An identifier above 255 is refused with its message and nothing is written.
[[nodiscard]] bool ScriviImpostazioniUniterminal(const ImpostazioniUniterminal &i, const QString &titolo);
QString ComandoUniterminal(const ImpostazioniUniterminal &i, const QString &cartella);
bool IdTerminaleValido(const QString &id);

// The file the command names: the folder after "path=" and the name after "f=" (the reading
// file keeps its own spelling, "Unitermi.txt", whatever case the command gives it).
QString FileLettureDelComando(const QString &comando);
QString FileLetture(); // Unitermi.txt of the program folder

struct LetturaTerminale
{
    QString codice; // columns 1-30 trimmed, cut to 25
    double quantita = 0;
};
QList<LetturaTerminale> LeggiFileLetture(const QString &file);

// The text shown for a failed download; empty for 0 and -2100, which only beeps.
QString MessaggioScaricoTerminale(int esito);

struct EsitoScaricoTerminale
{
    enum Stato { NessunLettore, Errore, Letture } stato = NessunLettore;
    int codice = 0;
    QString file;
};
// The download of the default reader: the old reading file removed, the stored command aimed at
// this program's folder, the terminal called.
EsitoScaricoTerminale ScaricaTerminaleBarcode(TerminalDownloader &terminale);
// The windows' download from the configured terminal: the reading file handed to `carica`; a
// failure beeps and shows its message under `titolo`; no default reader does nothing.
void ScaricaLettureTerminale(const QString &titolo, const std::function<void(const QString &file)> &carica);

class DatabaseAzienda;
// What a reading puts into a row: the item's descriptions, unit, VAT code and the price proposed
// for the counterpart; an item the archive lacks gives "Articolo non codificato.", unit "NR" and
// price 0. The row is in the item's first unit, so its multiplier is always 1, never the factor
// of the second unit.
struct ArticoloLettura
{
    bool trovato = false;
    QString descrizione = QStringLiteral("Articolo non codificato.");
    QString descrizione2;
    QString unitaMisura = QStringLiteral("NR");
    QString codiceIva;
    double prezzo = 0;
    double moltiplicatore = 1;
};
ArticoloLettura LeggiArticoloLettura(DatabaseAzienda &db,
                                     const QString &codice,
                                     const QString &listino,
                                     const QString &prezzoProposto,
                                     const QString &tipoCliFor,
                                     const QString &codiceCliFor);

// The readings of a file turned into items: each code through its additional codes (the
// setting "Barcode converti apice in meno" read once), blank codes dropped, every item looked up
// once however often it is read. `avanzamento` (readings done, readings in all) is called now
// and then; false stops, with `annullato` and no row.
struct LetturaArticolo
{
    QString codice;
    double quantita = 0;
    ArticoloLettura articolo;
};
struct EsitoLettureArticoli
{
    QList<LetturaArticolo> righe;
    bool annullato = false;
};
EsitoLettureArticoli LettureInArticoli(DatabaseAzienda &db,
                                       const QList<LetturaTerminale> &letture,
                                       const QString &listino,
                                       const QString &prezzoProposto,
                                       const QString &tipoCliFor,
                                       const QString &codiceCliFor,
                                       const std::function<bool(int, int)> &avanzamento = {});
