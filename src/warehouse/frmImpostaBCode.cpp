#include "warehouse/frmImpostaBCode.h"
#include "ui_frmImpostaBCode.h"

#include "core/Avvisi.h"
#include "core/ui/ControlliForm.h"
#include "core/ui/StrumentiFinestra.h"
#include "warehouse/TerminaleBarcode.h"
#include "warehouse/frmUniterminalB30.h"

#include <QAction>
#include <QCloseEvent>
#include <QToolBar>

frmImpostaBCode::frmImpostaBCode(QWidget *parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::frmImpostaBCode>())
{
    ui->setupUi(this);
    QAction *salva = aggiungiStrumento(ui->acbControlli,
                                       "mnuSalva",
                                       QStringLiteral("&Salva"),
                                       "document-save",
                                       QStyle::SP_DialogSaveButton);
    QAction *esci = aggiungiStrumento(ui->acbControlli,
                                      "mnuEsci",
                                      QStringLiteral("&Esci"),
                                      "application-exit",
                                      QStyle::SP_DialogCloseButton);
    connect(salva, &QAction::triggered, this, &frmImpostaBCode::Salva);
    connect(esci, &QAction::triggered, this, &QDialog::close);
    connect(ui->cmdBCode_0, &QPushButton::clicked, this, [this] {
        avvisi().cursoreAttesa(true);
        frmUniterminalB30 w(this);
        avvisi().cursoreAttesa(false);
        w.exec();
    });
    opzione(0)->setChecked(true);
    Localizza_Record();
    for (int i = 0; i < 3; ++i)
        connect(opzione(i), &QRadioButton::clicked, this, [this] { Modificato = true; });
    CentraForm(this);
}

frmImpostaBCode::~frmImpostaBCode() = default;

QRadioButton *frmImpostaBCode::opzione(int i) const
{
    return findChild<QRadioButton *>(QStringLiteral("optPredefinito_%1").arg(i));
}

void frmImpostaBCode::Localizza_Record()
{
    opzione(LettorePredefinito())->setChecked(true);
    Modificato = false;
}

bool frmImpostaBCode::Salva_Record()
{
    int scelto = 0;
    for (int i = 0; i < 3; ++i)
        if (opzione(i)->isChecked())
            scelto = i;
    return ScriviLettorePredefinito(scelto);
}

void frmImpostaBCode::Salva()
{
    if (!Salva_Record()) {
        avvisi().beep();
        mostraAvviso(QStringLiteral("Errore in fase di salvataggio."), windowTitle());
    }
    Modificato = false;
}

void frmImpostaBCode::closeEvent(QCloseEvent *e)
{
    chiusuraConSalvataggio(e, Modificato, windowTitle(), [this] {
        if (Salva_Record())
            return true;
        mostraAvviso(QStringLiteral("Errore in fase di salvataggio."), windowTitle());
        return false;
    });
}
