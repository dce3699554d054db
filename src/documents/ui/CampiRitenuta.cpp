/*
 * Links a withholding's taxable, percentage and amount fields, and serves the tools and code lists
 * of their windows. Leaving the taxable or the percentage runs the aggiorna callback, where a
 * window can call aggiornaImporto; that reads both fields back through importo and percentuale and
 * writes the result in the currency's format. The values live in the widgets, nothing is kept here
 * between calls.
 */
#include "documents/ui/CampiRitenuta.h"

#include "controls/ConversioniCampi.h"
#include "controls/ui/BoxNumerico.h"
#include "controls/ui/GestoreCampi.h"
#include "controls/ui/StatiForm.h"
#include "core/Formattazione.h"
#include "core/Sessione.h"
#include "core/ricerche/RicercheTabelle.h"
#include "documents/RitenuteDocumento.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QStyle>
#include <QLineEdit>

namespace CampiRitenuta {

void preparaPercentuale(GestoreCampi *campi, QLineEdit *percentuale, std::function<void()> aggiorna)
{
    campi->aggiungi(percentuale, GestoreCampi::Aspetto::Decimali2);
    campi->validazione(percentuale, [percentuale, aggiorna] {
        QString t = percentuale->text();
        bool errore = false;
        VerificaPercentuale(t, errore);
        // The formatted text goes in before aggiorna runs, so a recalculation that reads the field
        // finds its final content, even when the value is about to be refused.
        percentuale->setText(FormattaMaschera(NumNullToZero(t), QStringLiteral("#0.00")));
        aggiorna();
        return !errore;
    });
}

void preparaImponibile(GestoreCampi *campi, BoxNumerico *imponibile, std::function<void()> aggiorna)
{
    campi->aggiungi(imponibile, GestoreCampi::Aspetto::Proprio);
    campi->validazione(imponibile, [aggiorna] {
        aggiorna();
        return true;
    });
}

Valuta importo(const BoxNumerico *b)
{
    return MyCcur(b->Text());
}

double percentuale(const QLineEdit *l)
{
    return MyCdbl(l->text());
}

void mostraImporto(BoxNumerico *b, Valuta v, const QString &valuta)
{
    b->setText(FormattaImporto(v, valuta));
}

void mostraPercentuale(QLineEdit *l, double v)
{
    l->setText(FormattaNumero(v));
}

void aggiornaImporto(const BoxNumerico *imponibile,
                     const QLineEdit *percentuale,
                     BoxNumerico *totale,
                     const QString &valuta)
{
    // A taxable of 1000 at 20 gives 1000 × 20 / 100 = 200. The namespace is spelled out because
    // the parameter percentuale hides the function of that name.
    const double v = importo(imponibile).toDouble() * CampiRitenuta::percentuale(percentuale) / 100;
    mostraImporto(totale, Valuta::daDouble(v), valuta);
}

void decimaliValuta(QWidget *finestra, const QString &valuta)
{
    // A blank currency takes the company's own decimals, without asking the database.
    const int d = valuta.trimmed().isEmpty() ? Sessione::corrente().azienda.DecimaliImporti
                                             : GetDecimaliValuta(Sessione::corrente().database(), valuta.trimmed());
    ImpostaDecimaliValuta(finestra, d);
}

void preparaStrumenti(QAction *ok, QAction *annulla)
{
    QStyle *s = QApplication::style();
    if (ok->icon().isNull())
        ok->setIcon(s->standardIcon(QStyle::SP_DialogOkButton));
    if (annulla->icon().isNull())
        annulla->setIcon(s->standardIcon(QStyle::SP_DialogCancelButton));
}

void riempi(QComboBox *lista, const QStringList &voci)
{
    lista->clear();
    lista->addItems(voci);
    lista->setCurrentIndex(0);
}

void seleziona(QComboBox *lista, const QString &codice, int caratteri)
{
    // CodiceVoce cuts the code out of the entry as codice() does, so a code read from a list finds
    // its entry again when passed back with the same caratteri.
    for (int i = 0; i < lista->count(); ++i)
        if (CodiceVoce(lista->itemText(i), caratteri) == codice.trimmed()) {
            lista->setCurrentIndex(i);
            return;
        }
}

QString codice(const QComboBox *lista, int caratteri)
{
    return lista->currentIndex() < 0 ? QString() : CodiceVoce(lista->currentText(), caratteri);
}

} // namespace CampiRitenuta
