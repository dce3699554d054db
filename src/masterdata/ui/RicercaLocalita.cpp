/*
 * Lets the user pick a locality and copies its town, province and postcode into the form's fields.
 * CercaLocalita runs the lookup and reads the chosen record by its id; CercaAlClic makes a label
 * start a search of the caller's choice when clicked.
 */
#include "masterdata/ui/RicercaLocalita.h"

#include "controls/ui/ModFormattazioneCampi.h"
#include "core/Sessione.h"
#include "core/ricerche/RicercheContabili.h"
#include "lookup/ui/RicercaDaCampo.h"
#include "lookup/ui/clsRicerca.h"

#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>

namespace {

class ClicEtichetta final : public QObject
{
public:
    // The label is the parent, so Qt deletes the filter together with it.
    ClicEtichetta(QLabel *etichetta, std::function<void()> cerca)
        : QObject(etichetta)
        , m_etichetta(etichetta)
        , m_cerca(std::move(cerca))
    {}

protected:
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (o == m_etichetta && e->type() == QEvent::MouseButtonRelease && m_etichetta->isEnabled()) {
            auto *campo = m_etichetta->buddy();
            // A label whose buddy field is disabled does not search; the click then goes on to the
            // label as usual.
            if (!campo || campo->isEnabled()) {
                m_cerca();
                return true;
            }
        }
        return QObject::eventFilter(o, e);
    }

private:
    QLabel *m_etichetta;
    std::function<void()> m_cerca;
};

} // namespace

void CercaLocalita(QLineEdit *localita, QLineEdit *provincia, QLineEdit *cap)
{
    if (!localita || !localita->isEnabled())
        return;
    LostFocus_Campo(localita);
    Sessione &s = Sessione::corrente();
    // Field validations wait while the lookup is open.
    const bool prima = s.consegna.RicercaInCorso;
    s.consegna.RicercaInCorso = true;
    // The fields may be destroyed while the lookup is open; these pointers then become null.
    QPointer<QLineEdit> l(localita), p(provincia), c(cap);
    const QString id = OggettoRicerca().F4Località(localita->text(), s.database().parametri());
    s.consegna.RicercaInCorso = prima;
    if (!l)
        return;
    // Blank or non-numeric text converts to 0, which leaves the fields as they were.
    if (const qint64 n = id.trimmed().toLongLong(); n != 0) {
        QString citta, sigla, codice;
        GetLocalitaDaID(s.database(), n, citta, sigla, codice);
        l->setText(citta);
        if (p)
            p->setText(sigla);
        if (c)
            c->setText(codice);
    }
    l->window()->activateWindow();
    l->setFocus(Qt::OtherFocusReason);
}

void CercaAlClic(QLabel *etichetta, std::function<void()> cerca)
{
    if (etichetta)
        etichetta->installEventFilter(new ClicEtichetta(etichetta, std::move(cerca)));
}
