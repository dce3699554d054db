// The document window's e-invoice area: the extra e-invoice data window and the San Marino list
// type of the references.
#include "documents/frmDocumentiVendita.h"
#include "ui_frmDocumentiVendita.h"

#include "core/Avvisi.h"
#include "core/ui/RegistroFinestre.h"
#include "documents/frmTipoDistintaRSM.h"
#include "documents/ui/FinestraDatiAggiuntiviFE.h"

#include <QKeyEvent>

namespace {

// F4 without Shift in the references field.
class TastoF4 final : public QObject
{
public:
    TastoF4(QObject *padre, std::function<void()> f)
        : QObject(padre)
        , m_f(std::move(f))
    {}

protected:
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() == QEvent::KeyPress) {
            auto *k = static_cast<QKeyEvent *>(e);
            // Only Shift is tested, so F4 with Ctrl also runs the callback, while Shift+F4 falls
            // through to the base filter and reaches the field.
            if (k->key() == Qt::Key_F4 && !(k->modifiers() & Qt::ShiftModifier)) {
                m_f();
                // True consumes the key, so the field does not handle it as well.
                return true;
            }
        }
        return QObject::eventFilter(o, e);
    }

private:
    std::function<void()> m_f;
};

} // namespace

void frmDocumentiVendita::preparaFatturaElettronica()
{
    // The field is both the watched object and the filter's parent, so the filter is deleted with
    // it.
    ui->txtRif->installEventFilter(new TastoF4(ui->txtRif, [this] { txtRif_F4(); }));
}

void frmDocumentiVendita::txtRif_F4()
{
    frmTipoDistintaRSM scelta(this);
    scelta.CaricaRecord();
    scelta.SelezionaTipoAttivo(ui->txtRif->text());
    scelta.exec();
    // Closing the choice without OK leaves the field's text and the modified state as they were.
    if (scelta.premutoOk) {
        ui->txtRif->setText(scelta.CodiceTipo);
        segnaModificato();
    }
}

void frmDocumentiVendita::ApriDatiAggiuntiviFE()
{
    if (!Verifica_campi_obbligatori())
        return;
    Genera_Testo_Scadenze();
    QWidget *w = RegistroFinestre::crea(QStringLiteral("frmDocumentiVenditaDatiAggFE"));
    auto *dati = dynamic_cast<FinestraDatiAggiuntiviFE *>(w);
    // A null from the registry also fails the cast, and deleting null does nothing, so a missing
    // window and one of the wrong type both end in the beep.
    if (!dati) {
        delete w;
        avvisi().beep();
        return;
    }
    dati->objDocVendita = this;
    dati->Carica_Dati();
    dati->ShowModal(this, nullptr);
}
