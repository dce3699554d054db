/*
 * Gives a lot field its keys and its check on leaving. An event filter owned by the field handles
 * F4, F3 and Enter, asking the row's functions for deposit and item at each key press, so it
 * follows the current row. A lot picked with F4 goes through the same GestoreCampi check as a
 * typed one.
 */
#include "warehouse/ui/CampoLotto.h"

#include "controls/ui/GestoreCampi.h"
#include "core/Avvisi.h"
#include "core/Sessione.h"
#include "core/ricerche/RicercheArticoli.h"
#include "core/ui/FinestreCollegate.h"
#include "core/ui/RegistroFinestre.h"
#include "rules/LottiMagazzino.h"
#include "warehouse/frmRichiestaLotto.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>

namespace {

// The field is this filter's parent, so the plain pointer to it stays valid for the filter's life;
// GestoreCampi has its own lifetime and is held by a guarded pointer.
class TastiLotto final : public QObject
{
public:
    TastiLotto(QLineEdit *lotto, GestoreCampi &campi, CampoLotto::Riga riga, bool invio)
        : QObject(lotto)
        , m_lotto(lotto)
        , m_campi(&campi)
        , m_riga(std::move(riga))
        , m_invio(invio)
    {}

protected:
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (o != m_lotto || e->type() != QEvent::KeyPress || !m_lotto->isEnabled())
            return QObject::eventFilter(o, e);
        const auto *k = static_cast<QKeyEvent *>(e);
        // Shifted keys are left to the field and whatever else listens.
        if (k->modifiers() & Qt::ShiftModifier)
            return false;
        switch (k->key()) {
        case Qt::Key_F4: {
            QString scelto = m_lotto->text();
            QPointer<QLineEdit> campo(m_lotto);
            // The field may be destroyed while the picker is open. The guarded pointer is tested
            // before members are used again, since this filter dies with the field. A cancelled
            // picker leaves the text as it was.
            if (RichiediLotto(m_riga.deposito(), m_riga.articolo(), scelto, m_lotto->window()) && campo) {
                campo->setText(scelto);
                campo->setFocus(Qt::OtherFocusReason);
                if (m_campi)
                    (void) m_campi->valida(campo);
            }
            return true;
        }
        case Qt::Key_F3:
            CampoLotto::apriRegistro(m_lotto, m_riga.articolo());
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // Only fields wired by collega stop Enter here; those wired by tasti let it through to
            // the editor.
            if (!m_invio)
                return false;
            avvisi().beep();
            return true;
        default:
            return false;
        }
    }

private:
    QLineEdit *m_lotto;
    QPointer<GestoreCampi> m_campi;
    CampoLotto::Riga m_riga;
    bool m_invio;
};

} // namespace

namespace CampoLotto {

bool verifica(const QString &articolo, const QString &lotto, const QString &titolo)
{
    if (lotto.trimmed().isEmpty() || articolo.trimmed().isEmpty())
        return true;
    DatabaseAzienda &db = Sessione::corrente().database();
    // The lot is looked up only when the item has lot handling; for other items a typed lot passes
    // as it is.
    if (!IsGestioneLotti(db, articolo) || EsisteLotto(db, articolo, lotto))
        return true;
    avvisi().beep();
    mostraAvviso(QStringLiteral("L'articolo ha la gestione dei lotti/matricole attiva.\n"
                                "Indicare un lotto/matricola esistente (F4 = Lista)"),
                 titolo);
    return false;
}

void apriRegistro(QLineEdit *lotto, const QString &articolo)
{
    // The register is made by name, so it can be null, and its fields are found by object name.
    QWidget *registro = RegistroFinestre::crea(QStringLiteral("frmAnagraficaLotti"));
    if (!registro) {
        avvisi().beep();
        return;
    }
    ImpostaLinkForm(registro,
                    lotto->window(),
                    lotto,
                    registro->findChild<QWidget *>(QStringLiteral("txtDesLotto")),
                    registro->findChild<QWidget *>(QStringLiteral("txtCodiceArticolo")),
                    articolo.trimmed(),
                    registro->findChild<QWidget *>(QStringLiteral("txtLotto")),
                    lotto->text().trimmed());
    MostraFinestraMDI(registro, lotto->window());
}

void collega(GestoreCampi &campi, QLineEdit *lotto, Riga riga)
{
    lotto->setStatusTip(
        QStringLiteral(" Digitare il lotto o la matricola dell'articolo (F4=Lista, F3=Esegue programma)"));
    if (!campi.contiene(lotto))
        campi.aggiungi(lotto);
    QPointer<QLineEdit> campo(lotto);
    // riga is copied here and moved into the filter below; moving it first would leave this check
    // with emptied functions. Only titolo may be unset: calling an empty deposito or articolo
    // throws.
    campi.validazione(lotto, [campo, riga] {
        return !campo || verifica(riga.articolo(), campo->text(), riga.titolo ? riga.titolo() : QString());
    });
    lotto->installEventFilter(new TastiLotto(lotto, campi, std::move(riga), true));
}

void tasti(GestoreCampi &campi, QLineEdit *lotto, Riga riga)
{
    lotto->installEventFilter(new TastiLotto(lotto, campi, std::move(riga), false));
}

} // namespace CampoLotto
