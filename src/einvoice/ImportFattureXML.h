#pragma once

#include "einvoice/ImportFattureMagazzino.h"
#include "einvoice/LetturaFatturaRicevuta.h"

#include <QString>
#include <QStringList>

#include <optional>

class DatabaseAzienda;

// The import window's engine: its settings, the company's defaults, the import of one received
// file with its log, the move of the file into the SDI archive and the invoice to show.
namespace ImportFattureXML {

// The window's fields as their settings keep them between uses.
struct Impostazioni
{
    QString causaleFatture;
    QString causaleNoteCredito;
    QString deposito;
    QString pagamento;
    QString listino;
    QString nazione;
    QString sottoconto;
    QString contropartitaCosto;
    QString contropartitaRicavo;
    QString codiceIva;
    bool mostraAllegati = false;
};
Impostazioni LeggiImpostazioniImport(DatabaseAzienda &db);
[[nodiscard]] bool SalvaImpostazioniImport(DatabaseAzienda &db, const Impostazioni &i);

// What the company proposes for the fields the settings leave empty.
struct DatiStandardAzienda
{
    QString nazione, sottoconto, codiceIva, contropartitaCosto, contropartitaRicavo;
};
DatiStandardAzienda LeggiDatiStandardAzienda(DatabaseAzienda &db);

// What a code of the window's archives stands for; nullopt when the archive lacks it.
enum class Archivio { Deposito, Causale, Nazione, Listino, Pagamento, Iva };
std::optional<QString> DescrizioneCodice(DatabaseAzienda &db, Archivio archivio, const QString &codice);

// The folder indices of the options window, as stored for the import named `oggetto`.
int IndiceCartellaIniziale(DatabaseAzienda &db, const QString &oggetto = QStringLiteral("magazzino"));
int IndiceCartellaSpostamento(DatabaseAzienda &db, const QString &oggetto = QStringLiteral("magazzino"));
[[nodiscard]] bool SalvaIndiciCartelle(DatabaseAzienda &db, const QString &oggetto, int iniziale, int spostamento);
// The browse's start folder and the move's target folder (empty: files stay where they are).
QString CartellaIniziale(DatabaseAzienda &db);
QString CartellaSpostamento(DatabaseAzienda &db);

// Temp/ImportFatturaPAPRMagazzino.log under the program folder.
QString PercorsoLog();

// One received file into the warehouse: the settings it needs read first (a failed read stops it
// before anything is written), the file read by the one reader (a refusal gives its message and
// nothing is written), imported as ordinary or simplified, the log written.
struct EsitoImportFile
{
    bool letta = false;
    QString messaggio;           // why the file could not be read, or is no invoice
    QString cartellaSpostamento; // where the file goes once imported, read before the import
    bool importata = false;
    qint32 numeroMovimento = 0;
    QStringList registro;
    FatturaRicevuta fattura;
};
EsitoImportFile ImportaFile(DatabaseAzienda &db, const QString &percorso, const OpzioniImportMagazzino &opzioni);

// Moves an imported file into the folder: by rename, or across file systems by a copy that must
// read back the same before the received file is removed. Nothing to do for an empty folder or
// a file already there. A failure leaves the received file in its inbox.
enum class EsitoSpostamento { NonRichiesto, Spostato, Fallito };
EsitoSpostamento SpostaFile(const QString &file, const QString &cartella, QString &destinazione, QString &errore);

// The file to open for showing an invoice: the HTML made with the style sheet of its format's
// version from the program folder, or the XML itself when there is none or it fails.
QString VisualizzaFatturaXML(const QString &fileXml);

} // namespace ImportFattureXML
