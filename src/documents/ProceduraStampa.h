#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class DatabaseAzienda;
class QObject;
class clsVelograf;

// What every print of a document does around its pages: the mail data, copies and destination,
// saving the document, the page check, the fonts, drawing, delivery and the archive PDF. The
// caller says what to draw and does what follows the delivery (posting, clearing the form).

// The archive switch a family follows: invoices and the other documents "Archiviazione ottica -
// Enabled"; DDT also "Archiviazione ottica - IncludeDDT".
enum class ArchivioStampa { Documento, Ddt };

struct RichiestaStampaDocumento
{
    // Mail: the counterpart's address for documents; subject and text already expanded.
    QString tipoCliFor, controparte;
    QString oggettoEmail, testoEmail;
    bool destinazioneXml = false; // the "Fatt. XML" destination offered

    // The print object is a caller's (a batch putting several documents into one delivery):
    // drawn into, never started, asked or delivered here.
    bool esterno = false;
    // A batch: no dialog and no question; what would be asked goes to `registro`.
    bool noPrompt = false;
    std::function<void(const QString &)> registro;
    QString titolo; // the window's caption, for the questions' titles

    // The document's save; false asks whether to print all the same.
    std::function<bool()> salva;
    // Page the layout needs, centimetres; 0 skips the check.
    double altezzaCm = 0, larghezzaCm = 0;
    // Fonts the layout draws with: one the device would replace stops the print before drawing.
    QStringList font;
    // Draws every page into the started document; the page count, or -1 when it failed (the
    // drawer has said why).
    std::function<int(clsVelograf &)> disegna;

    ArchivioStampa archivio = ArchivioStampa::Documento;
    // The archive code, asked after the save (a new document takes its number there); empty or
    // unset: not archived.
    std::function<QString()> codiceArchivio;
    QObject *proprietario = nullptr;
};

enum class EsitoStampaDocumento {
    Annullata,     // destination cancelled: nothing saved
    Interrotta,    // save failed and not continued, or page check refused
    Fallita,       // a font or the drawing failed: nothing delivered
    NonConsegnata, // delivery failed (the user has been told)
    Consegnata,
    Disegnata // into the caller's print object
};

struct RisultatoStampaDocumento
{
    EsitoStampaDocumento esito = EsitoStampaDocumento::Annullata;
    bool salvato = false;
    int pagine = 0;
    long destinazione = 0;
};

// `v` is a new print object of the run, or the caller's when `r.esterno`.
[[nodiscard]] RisultatoStampaDocumento EseguiStampaDocumento(DatabaseAzienda &db,
                                                             const RichiestaStampaDocumento &r,
                                                             clsVelograf &v);

// "Utilizzato FONT/CARATTERE non supportato dalla STAMPANTE!"
extern const QString TestoFontNonSupportato;
