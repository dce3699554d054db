#pragma once

#include "core/Valuta.h"
#include "documents/Documento.h"

#include <QList>
#include <QString>

#include <functional>

class DatabaseAzienda;
class DocumentoVendita;

// The checks a document must pass before it is saved, printed or handed to another window, read
// from the document's values (not from the window's fields), so that a batch run checks what
// the window checks. They run in a fixed order and stop at the first refusal, which names the
// field that gets the focus.

struct ContestoObbligatori
{
    QString docVe;
    QString titolo;                       // the window caption: title of the messages
    QString codiceValutaEuro;             // the company's account currency
    bool inizioScadenzaRichiesta = false; // the payment terms ask for a different start date
    TabellaIva tabella{};
    Valuta totaleSplitPayment;
    std::function<bool(const QString &codice)> splitPayment;
    // Set while a batch run drives the document: no question and no warning is shown; a refusal
    // goes to the run's log instead of a message box.
    bool noPrompt = false;
    std::function<void(const QString &riga)> registro;
};

struct ControlloObbligatorio
{
    // A refusal stops the checks; a question stops them unless the user answers Yes.
    enum class Tipo { Rifiuto, Domanda };
    Tipo tipo = Tipo::Rifiuto;
    QString campo; // the field that gets the focus
    QString messaggio;
    std::function<bool(const Documento &, const ContestoObbligatori &)> manca;
    bool attivaCampo = false; // the field takes the enabled look first
};

// The checks in their order.
const QList<ControlloObbligatorio> &ControlliObbligatori();

struct EsitoObbligatori
{
    bool ok = true;
    QString campo; // refused: the field to focus
    bool attivaCampo = false;
    bool cambioAUno = false; // the exchange rate was 0 and is now 1
};

// Runs the checks on the document: an exchange rate of 0 becomes 1 first, whatever follows; a
// refusal beeps and shows its message (or writes it to the run's log); a mix of split-payment
// and ordinary VAT codes warns without refusing.
EsitoObbligatori VerificaCampiObbligatori(Documento &documento, const ContestoObbligatori &c);

// What the checks need besides the document: the company's currency, the payment terms' start
// rule, the VAT summary of the last computation.
ContestoObbligatori LeggiContestoObbligatori(DatabaseAzienda &db, const DocumentoVendita &documento);
