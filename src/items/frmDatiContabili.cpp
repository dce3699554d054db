/*
 * Moves a purchase date and six figures between string members of the item window and this
 * dialog's fields. One table pairs each figure's member with its field, so loading and saving walk
 * the same list, while the date is handled on its own. The constructor only prepares the fields:
 * CaricaDati has to be called separately to fill them. Ok writes the texts back and closes;
 * cancelling leaves the members untouched.
 */
#include "items/frmDatiContabili.h"
#include "ui_frmDatiContabili.h"

#include "controls/ui/BoxNumerico.h"
#include "controls/ui/TextBoxDate.h"
#include "controls/ui/StatiForm.h"
#include "core/Sessione.h"
#include "items/frmAnagraficaArticoli.h"

#include <QKeyEvent>

namespace {

// The item window's texts and the fields that show them, in the dialog's order.
struct Legame
{
    // A pointer to member, so the table can be constant and is applied to whichever window m_padre
    // holds.
    QString frmAnagraficaArticoli::*testo;
    const char *campo;
};
// Each name must match the object name of a BoxNumerico in the form: findChild looks it up at run
// time and the result is used directly.
const Legame legami[] = {
    {&frmAnagraficaArticoli::DCUltimoCostoAcq, "txtUltimoCosto"},
    {&frmAnagraficaArticoli::DCPenultimoCostoAcq, "txtPenultimoCosto"},
    {&frmAnagraficaArticoli::DCTotFiscQtaCar, "txtTotFiscQtaCar"},
    {&frmAnagraficaArticoli::DCTotFiscValCar, "txtTotFiscValCar"},
    {&frmAnagraficaArticoli::DCQtaCarUltimoMese, "txtQtaCarUltMese"},
    {&frmAnagraficaArticoli::DCValCarUltimoMese, "txtValCarUltMese"},
};

} // namespace

frmDatiContabili::frmDatiContabili(frmAnagraficaArticoli *objFormPadre)
    : QDialog(objFormPadre ? objFormPadre->window() : nullptr)
    , m_padre(objFormPadre)
    , ui(std::make_unique<Ui::frmDatiContabili>())
{
    ui->setupUi(this);
    const auto &az = Sessione::corrente().azienda;
    for (BoxNumerico *b :
         {static_cast<BoxNumerico *>(ui->txtUltimoCosto), static_cast<BoxNumerico *>(ui->txtPenultimoCosto)})
        b->setDecimali(az.DecimaliPrezziValutaConto);
    for (BoxNumerico *b :
         {static_cast<BoxNumerico *>(ui->txtTotFiscQtaCar), static_cast<BoxNumerico *>(ui->txtQtaCarUltMese)})
        b->setDecimali(3);
    for (BoxNumerico *b :
         {static_cast<BoxNumerico *>(ui->txtTotFiscValCar), static_cast<BoxNumerico *>(ui->txtValCarUltMese)})
        b->setDecimali(az.DecimaliImporti);
    for (BoxNumerico *b : findChildren<BoxNumerico *>())
        b->setMaxLength(15);
    ui->mnuOk->setDefault(true);
    connect(ui->mnuOk, &QPushButton::clicked, this, &frmDatiContabili::Ok);
    connect(ui->mnuAnnulla, &QPushButton::clicked, this, &QDialog::reject);
}

frmDatiContabili::~frmDatiContabili() = default;

void frmDatiContabili::CaricaDati()
{
    if (!m_padre)
        return;
    const QString d = m_padre->DCDataUltimoAcq.trimmed();
    // A date mask with nothing typed in it counts as no date and is shown as an empty field.
    ui->txtDataUltimoAcq->setText(d == QLatin1String("__/__/____") ? QString() : d);
    for (const Legame &l : legami)
        findChild<BoxNumerico *>(QString::fromLatin1(l.campo))->setText(m_padre->*(l.testo));
}

void frmDatiContabili::SalvaDati()
{
    if (!m_padre)
        return;
    bool variato = false;
    auto copia = [&variato](QString &dove, const QString &testo) {
        // The test is on trimmed text, not on value: "12,50 " against "12,50" is no change, "12,5"
        // against "12,50" is one.
        if (dove.trimmed() != testo.trimmed())
            variato = true;
        dove = testo.trimmed();
    };
    copia(m_padre->DCDataUltimoAcq, ui->txtDataUltimoAcq->Text());
    for (const Legame &l : legami)
        copia(m_padre->*(l.testo), findChild<BoxNumerico *>(QString::fromLatin1(l.campo))->Text());
    // A figure changed here is a change of the item: leaving the item window asks to save it.
    if (variato)
        m_padre->segnaVariato();
}

void frmDatiContabili::Ok()
{
    // Saved before accept, so the item window already holds the new texts when the dialog reports
    // its result.
    SalvaDati();
    accept();
}
