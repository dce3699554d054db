/*
 * Works on a bundle of widget pointers that belongs to the calling window. collega() attaches
 * checks, lookups and signals, meseCorrente() presets the dates, and leggi() turns the fields into
 * a FattureContratti::Selezione or stops at the first problem. No state is kept here between
 * calls; the handlers hold copies of the pointers, so the widgets must still exist whenever a
 * handler runs.
 */
#include "contracts/ui/SelezioneContratti.h"

#include "controls/ui/GestoreCampi.h"
#include "controls/ui/TextBoxDate.h"
#include "core/Avvisi.h"
#include "core/Formattazione.h"
#include "core/Sessione.h"
#include "documents/ui/CampiGenerazione.h"
#include "lookup/ui/RicercaDaCampo.h"
#include "lookup/ui/clsRicerca.h"

#include <QCheckBox>
#include <QLineEdit>

namespace SelezioneContratti {

namespace {

// Starting from day 1 makes the month step exact whatever the day given: 10 February 2024 becomes
// 1 February, then 1 March, then 29 February.
QDate fineMese(const QDate &d)
{
    return QDate(d.year(), d.month(), 1).addMonths(1).addDays(-1);
}

} // namespace

void collega(GestoreCampi &gestore, const Campi &c)
{
    for (TextBoxDate *d : {c.da, c.a}) {
        gestore.aggiungi(d, GestoreCampi::Aspetto::Proprio);
        gestore.validazione(d, [d] { return VerificaDataCampo(d); });
    }
    // A valid first date replaces the last one on leaving the field, even if one was already
    // there; the focus handler below only fills a last date that is missing or invalid.
    gestore.allUscita(c.da, [c] {
        if (c.da->data().isValid())
            c.a->setText(TestoData(fineMese(c.da->data())));
    });
    gestore.alFocus(c.a, [c] {
        if (!c.a->data().isValid() && c.da->data().isValid())
            c.a->setText(TestoData(fineMese(c.da->data())));
    });
    for (QLineEdit *e : {c.daCliente, c.aCliente}) {
        gestore.aggiungi(e);
        gestore.validazione(e,
                            [e] { return CampiGenerazione::validaCodiceCliFor(e, CampiGenerazione::ricercaCliente); });
        CollegaF4(gestore, e, CampiGenerazione::ricercaCliente);
    }
    for (QLineEdit *e : {c.daContratto, c.aContratto}) {
        gestore.aggiungi(e);
        CollegaF4(e,
                  [](clsRicerca &r, const QString &t) {
                      // The code is taken from the first ten characters of what the lookup
                      // returns, and trimming removes the padding of shorter codes.
                      return r.F4ContrattiPeriodici(t, Sessione::corrente().database().parametri()).left(10).trimmed();
                  },
                  {});
    }
    gestore.aggiungi(c.soloNonFatturati);
    QObject::connect(c.soloNonFatturati, &QCheckBox::clicked, c.soloNonFatturati, [box = c.soloNonFatturati] {
        box->setText(box->isChecked() ? QStringLiteral("Considera solo i contratti non fatturati per il periodo.")
                                      : QStringLiteral("Considera tutti i contratti in scadenza del periodo."));
    });
}

void meseCorrente(const Campi &c)
{
    const QDate oggi = QDate::currentDate();
    c.da->setText(TestoData(QDate(oggi.year(), oggi.month(), 1)));
    c.a->setText(TestoData(fineMese(oggi)));
}

std::optional<FattureContratti::Selezione> leggi(QWidget *finestra, const Campi &c)
{
    const auto rifiuta = [finestra](const QString &testo, QWidget *campo) {
        avvisi().beep();
        mostraAvviso(testo, finestra->windowTitle());
        campo->setFocus(Qt::OtherFocusReason);
        return std::nullopt;
    };
    FattureContratti::Selezione s;
    s.daCliente = c.daCliente->text().trimmed().toLongLong();
    const QString a = c.aCliente->text().trimmed();
    // Empty text converts to 0, so 120 with an empty last customer is refused (0 < 120), while two
    // empty fields pass and give the range 0 to 999999.
    if (a.toLongLong() < s.daCliente) {
        c.daCliente->selectAll();
        return rifiuta(QStringLiteral("Valore inferiore al precedente."), c.daCliente);
    }
    s.aCliente = a.isEmpty() ? 999999 : a.toLongLong();
    // An empty contract bound is not assigned, so the selection keeps its own default for it.
    if (!c.daContratto->text().trimmed().isEmpty())
        s.daContratto = c.daContratto->text().trimmed();
    if (!c.aContratto->text().trimmed().isEmpty())
        s.aContratto = c.aContratto->text().trimmed();
    if (!c.da->data().isValid())
        return rifiuta(QStringLiteral("La data di scadenza iniziale dei contratti è un campo obbligatorio."), c.da);
    if (!c.a->data().isValid())
        return rifiuta(QStringLiteral("La data di scadenza finale dei contratti è un campo obbligatorio."), c.a);
    s.da = c.da->data();
    s.a = c.a->data();
    s.soloNonFatturati = c.soloNonFatturati->isChecked();
    return s;
}

} // namespace SelezioneContratti
