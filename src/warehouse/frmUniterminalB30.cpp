/*
 * Keeps the barcode terminal settings in two groups of four radio buttons and a digits-only field.
 * Localizza_Record fills them from the stored settings, user edits raise Modificato, and
 * Salva_Record, reached from the base class's save and close, turns the checked buttons back into
 * indexes.
 */
#include "warehouse/frmUniterminalB30.h"
#include "ui_frmUniterminalB30.h"

#include "core/Avvisi.h"
#include "core/BarraStato.h"
#include "core/ui/ControlliForm.h"
#include "warehouse/TerminaleBarcode.h"

#include <QRegularExpressionValidator>

frmUniterminalB30::frmUniterminalB30(QWidget *parent)
    : FinestraImpostazioniBarcode(parent)
    , ui(std::make_unique<Ui::frmUniterminalB30>())
{
    ui->setupUi(this);
    preparaBarra(ui->acbControlli);
    ui->txtIDterminale->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), ui->txtIDterminale));
    ui->txtIDterminale->installEventFilter(this);
    Localizza_Record();
    // clicked and textEdited come only from the user, not from setChecked or setText, so loading
    // the settings does not mark them changed.
    for (const char *n : {"optCom", "optBaud"})
        for (int i = 0; i < 4; ++i)
            connect(opzione(n, i), &QRadioButton::clicked, this, [this] { Modificato = true; });
    connect(ui->txtIDterminale, &QLineEdit::textEdited, this, [this] { Modificato = true; });
    CentraForm(this);
}

frmUniterminalB30::~frmUniterminalB30() = default;

QRadioButton *frmUniterminalB30::opzione(const char *nome, int i) const
{
    // Buttons are found by object name: ("optBaud", 2) gives "optBaud_2". A name missing from the
    // form gives null, which the callers dereference, so renaming a button breaks loading and
    // saving.
    return findChild<QRadioButton *>(QStringLiteral("%1_%2").arg(QLatin1String(nome)).arg(i));
}

int frmUniterminalB30::scelta(const char *nome) const
{
    for (int i = 0; i < 4; ++i)
        if (opzione(nome, i)->isChecked())
            return i;
    // With no button checked the group counts as its first choice.
    return 0;
}

void frmUniterminalB30::Localizza_Record()
{
    const ImpostazioniUniterminal i = LeggiImpostazioniUniterminal();
    opzione("optCom", i.porta)->setChecked(true);
    opzione("optBaud", i.baud)->setChecked(true);
    ui->txtIDterminale->setText(i.id);
    Modificato = false;
}

bool frmUniterminalB30::eventFilter(QObject *o, QEvent *e)
{
    if (o == ui->txtIDterminale) {
        if (e->type() == QEvent::FocusIn)
            MessaggioBarraStato(ui->txtIDterminale->statusTip());
        else if (e->type() == QEvent::FocusOut) {
            MessaggioBarraStato(QStringLiteral(" "));
            // Told on leaving; the save refuses it.
            if (!IdTerminaleValido(ui->txtIDterminale->text())) {
                avvisi().beep();
                mostraAvviso(QStringLiteral(
                                 "Attenzione l'ID terminale deve avere un valore compreso tra 0 e 255 (inclusi)."),
                             windowTitle());
            }
        }
    }
    // The focus events are only watched here, not consumed, so the field still handles them
    // itself.
    return QDialog::eventFilter(o, e);
}

bool frmUniterminalB30::Salva_Record()
{
    return ScriviImpostazioniUniterminal({scelta("optCom"), scelta("optBaud"), ui->txtIDterminale->text()},
                                         windowTitle());
}
