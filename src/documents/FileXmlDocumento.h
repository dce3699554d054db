#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class DatabaseAzienda;
class DocumentoVendita;

// The e-invoice file of the invoice or credit note open in a document engine. The writer lives
// above the documents: it installs itself here at the program's start, so that the print and
// the windows of the documents reach it without depending on it.

struct OpzioniFileXml
{
    // The full name to write; empty: the proposed name in the company's SDI folder.
    QString nomeFile;
    // The folder chosen for the proposed name (the name itself still taken under the lock);
    // empty: the company's SDI folder.
    QString cartella;
    // The transmitter's data typed for this run; empty ones come from the settings.
    QString codiceTrasmittente, telefonoTrasmittente, emailTrasmittente;
    bool datiTrasmittenteDigitati = false;
    // Renders the written file through the style sheet into an HTML file beside the log.
    bool anteprima = false;
    // The print's PDF, as "<name>.zip" beside "<name>.PDF": with allegaPdf the PDF is zipped
    // and attached to the document once; without, an earlier zip is taken off and deleted.
    QString zipPdf;
    bool allegaPdf = false;
    // A batch keeps one error log for all its files; a single export begins it again.
    bool accodaLog = false;
};

struct EsitoFileXml
{
    bool scritto = false;
    QString nomeFile;         // the file written, or the name it would have had
    QString progressivo;      // the transmission progressive as written in the file
    QStringList segnalazioni; // every problem, one line each (warnings end with "(avviso)")
    QString fileAnteprima;    // the HTML preview, when one was made
    QString fileLog;          // the error log the problems were written to
    // The problems the log counts: all but the notes of a missing schema or style sheet, which
    // leave the file unchecked or unshown rather than wrong.
    int errori = 0;
};

using GeneratoreFileXml = std::function<EsitoFileXml(DatabaseAzienda &, DocumentoVendita &, const OpzioniFileXml &)>;

// Writes the file. A document that fails a check writes nothing and keeps its progressive.
EsitoFileXml GeneraFileXml(DatabaseAzienda &db, DocumentoVendita &documento, const OpzioniFileXml &opzioni = {});
// Installed by the e-invoice writer; without it GeneraFileXml reports that nothing was written.
void ImpostaGeneratoreFileXml(GeneratoreFileXml generatore);

// The full name the file would take now (the document's own progressive or the next one, in the
// SDI folder), to propose in the save dialog; empty without a writer or on a database error.
using PropostaNomeFileXml = std::function<QString(DatabaseAzienda &, const DocumentoVendita &, const OpzioniFileXml &)>;
QString PropostaFileXml(DatabaseAzienda &db, const DocumentoVendita &documento, const OpzioniFileXml &opzioni = {});
void ImpostaPropostaFileXml(PropostaNomeFileXml proposta);

// The document's PDF copy: "Documenti PDF/<archive code>.PDF" in the program folder.
QString GetNomeAllegatoPDF(const DocumentoVendita &documento);
// The copy's zip (".zip" in place of ".PDF").
QString GetNomeAllegatoZip(const DocumentoVendita &documento);
