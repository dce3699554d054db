#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The eight document types and everything that differs between them, as data: the window
// applies the layout, the engines read the rest. Invoices and credit notes share numbering key,
// row letter, header table and settings prefix.
struct TipoDocumento
{
    enum class Requisito { Nessuno, IncrementaOrdinato, IncrementaImpegnato, ControparteCliente };
    enum class CampiAccompagnatori { Invariati, Attivi, Disattivi };
    // When a group of controls is disabled: always, never, or unless a company option is on.
    enum class Condizione { Mai, Sempre, SalvoDestinazioneFatture, SalvoNoteFatture, SalvoNoteDDT };

    QString parola;                    // the DocVe word, "NOTA CREDITO"
    QString didascalia;                // "Nota di credito"
    QString chiave;                    // numbering key, "FI"
    QString lettera;                   // ledger row letter, "F"
    QString tabella;                   // header table, "Fatture"
    QString prefisso;                  // settings prefix, "FATTURA"
    QString comandoF3;                 // the command that opens another window of the kind
    QString colonnaCausale;            // [Tabella Azienda] default causal
    QString colonnaCausaleAlternativa; // tried first when not empty ("Codice causale fatture acc")
    QString colonnaColore;
    QString colonnaTestoLibero;
    Requisito requisito = Requisito::Nessuno;

    // Layout (names of the window's controls and tools).
    CampiAccompagnatori campiAccompagnatori = CampiAccompagnatori::Invariati;
    QStringList disabilitati;
    QStringList nascosti;
    QStringList abilitati;
    QStringList mostrati;
    Condizione destinazioneDisabilitata = Condizione::Mai; // txtCodDest, lblDestinazione
    Condizione noteDisabilitate = Condizione::Mai;         // fraNoteAggiuntive, lblTesto, txtNoteAggiuntive
    QString didascaliaDataDDT;                             // lblDataDDT caption, empty: unchanged
    QStringList strumentiMostrati;
    QStringList strumentiNascosti;
    QList<std::pair<QString, QString>> didascalieStrumenti; // tool, caption

    // What the engines read.
    bool fattura = false;        // the four invoice kinds
    bool salvaTrasporto = false; // transport columns written (all but "FATTURA", "NOTA CREDITO")
    bool datiTrasporto = false;  // transport read back, copied from counterpart and causal
    bool offerta = false;        // offer texts saved and loaded
    bool origineDaSe = false;    // rows refer to themselves as origin (orders, commitments)
    bool dataEvasioneObbligatoria = false;
    bool colliAbilitati = false;        // row packages editable
    bool dataEvasioneAbilitata = false; // row fulfilment date editable
    bool righeConStato = false;         // row state list shown
};

// Every type in the order the window chooses a header table by: invoice kinds, then "DDT",
// "ORDINE", "IMPEGNO", "PREVENTIVO".
const QList<TipoDocumento> &TipiDocumento();
// The type of a DocVe word (trimmed, any case); nullptr for a word outside the eight.
const TipoDocumento *TrovaTipoDocumento(const QString &parola);
// The type whose ledger row letter this is (the first of the invoice kinds for "F").
const TipoDocumento *TipoDocumentoDaLettera(const QString &lettera);
