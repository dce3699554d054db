#pragma once

#include "documents/FileXmlDocumento.h"
#include "einvoice/ScrittoreFatturaPA.h"

#include <QString>
#include <QStringList>

#include <optional>

class DatabaseAzienda;
class DocumentoVendita;

// The e-invoice of a document engine from end to end: what the database holds around the
// document, the transmission progressive taken under a lock, the file in the SDI folder, the
// error log and the preview.

// The settings read here, by name.
namespace ChiaviFatturaPA {
inline const QString Progressivo = QStringLiteral("Export documento vendita FEPA - Progressivo file");
inline const QString CFTrasmittente = QStringLiteral("Export documento vendita FEPA - CF Trasmittente");
inline const QString NoContatti = QStringLiteral("Export documento vendita FEPA - Non riportare dati contatto");
inline const QString Telefono = QStringLiteral("Export documento vendita FEPA - Telefono Trasmittente");
inline const QString Email = QStringLiteral("Export documento vendita FEPA - Email Trasmittente");
inline const QString RiferimentiNote = QStringLiteral("Export documento vendita FEPA - Riporta riferimenti/note");
inline const QString NoteAggiuntive = QStringLiteral("Export documento vendita FEPA - Riporta note aggiuntive");
inline const QString TestoLibero = QStringLiteral("Export documento vendita FEPA - Riporta testo libero");
inline const QString TipologiaFilconad = QStringLiteral("Export documento vendita FEPA - FILCONAD tipologia fattura");
inline const QString DescrizioneAggiuntiva = QStringLiteral(
    "Export documento vendita FEPA - Stampa descrizione aggiuntiva");
inline const QString TipoCodiceSA = QStringLiteral("Export documento vendita FEPA - Riporta TipoCodice SA");
inline const QString ArticoliCampiLiberi = QStringLiteral("Export documento vendita FEPA - Articoli da campi liberi");
inline const QString RiportaLineeDdt = QStringLiteral("Export documento vendita FEPA - Riporta linee DDT");
inline const QString Arricchimento = QStringLiteral("Export documento vendita FEPA - Arricchimento");
inline const QString ContoBolli = QStringLiteral("Export documento vendita FEPA - Contropartita ricavi bolli");
inline const QString ContoAbbuoni = QStringLiteral("Export documento vendita FEPA - Contropartita abbuoni");
inline const QString PuntoFilconad = QStringLiteral("Export documento vendita FEPA - FILCONAD punto consegna");
inline const QString PuntoAutogrill = QStringLiteral("Export documento vendita FEPA - AUTOGRILL punto consegna");
inline const QString PuntoCoop = QStringLiteral("Export documento vendita FEPA - COOP ADRIATICA punto consegna");
inline const QString RiportaLotti = QStringLiteral("Export documento vendita FEPA - Riporta dati lotto");
inline const QString TerzoIntermediario = QStringLiteral("Export documento vendita FEPA - Codice Terzo Intermediario");
inline const QString IndicatoreEmittente = QStringLiteral(
    "Export documento vendita FEPA - Indicatore Soggetto Emittente");
inline const QString IndiceCartella = QStringLiteral("Archivio SDI: Indice directory iniziale");
inline const QString UsaPathPersonalizzato = QStringLiteral("Archivio SDI: Usa path personalizzato");
inline const QString PathPersonalizzato = QStringLiteral("Archivio SDI: Path personalizzato");
inline const QString FoglioStile = QStringLiteral("Fattura elettronica: foglio stile");
// Our own: the folder (or file) of the agency's schema the files are validated with.
inline const QString CartellaSchemi = QStringLiteral("Fattura elettronica: schema XSD");
inline const QString CassaPrevidenza = QStringLiteral("Documenti - Gestione cassa previdenza");
} // namespace ChiaviFatturaPA

// The company's SDI base folder: the custom path with "<azienda>" replaced when it is in use,
// otherwise "SDI_FILES/<code>" beside the company database (SQLite) or under D_AZI (PostgreSQL),
// so that every workstation of a company reads one setting.
QString CartellaBaseSDI(DatabaseAzienda &db);
// The folder the export writes into (the index setting, default 2: files to send).
QString CartellaUscitaSDI(DatabaseAzienda &db);

// Everything but the progressive, read from the database around the typed document.
void LeggiDatiFatturaPA(DatabaseAzienda &db, const DocumentoVendita &doc, DatiFatturaPA &dati, QStringList &errori);

// The progressive a new file takes: the setting + 1, or one above the highest stored on the
// invoices when that is higher. Call it inside the transaction that stores it, after the lock.
std::optional<qint64> ProssimoProgressivoInvioPA(DatabaseAzienda &db);
// Takes the lock the progressive is handed out under (nothing to do on SQLite, whose write
// transaction already excludes every other writer).
[[nodiscard]] bool BloccaProgressivoInvioPA(DatabaseAzienda &db);

// The schema file to validate with: the setting's file, or in its folder (the program folder
// by default) "XSD fatturaordinaria.xsd" or the newest "Schema_VFPR12*.xsd"; empty when none.
QString FileSchemaFatturaPA(DatabaseAzienda &db);

// The e-invoice error log in the program folder's Temp: rewritten with its title, then the
// lines of each export appended.
QString FileLogFatturePA();
void ApriLogErroriFattureXML();
void ScriviLogErroriFattureXML(const QString &titolo, const QStringList &righe);

// The print's PDF zipped and attached once (allega), or an earlier zip taken off and deleted;
// the attachment list is saved when it changes.
bool AllegaPdfStampa(DocumentoVendita &doc, const QString &zip, bool allega, QStringList &segnalazioni);

EsitoFileXml GeneraFatturaPA(DatabaseAzienda &db, DocumentoVendita &doc, const OpzioniFileXml &opzioni);
// The full name GeneraFatturaPA would write now (read without the lock: another workstation may
// take that progressive first, and the file then takes the next one).
QString PropostaFatturaPA(DatabaseAzienda &db, const DocumentoVendita &doc, const OpzioniFileXml &opzioni);
// Installs GeneraFatturaPA behind GeneraFileXml.
void RegistraScrittoreFatturaPA();
