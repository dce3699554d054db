/*
 * Chooses which register kind this workstation uses and opens the settings windows of the RCH and
 * Custom kinds. The kind is the number of the option button, 0 to 3, stored as text.
 */
#include "pos/frmImpostaRegCassa.h"
#include "ui_frmImpostaRegCassa.h"

#include "core/Avvisi.h"
#include "core/Sessione.h"
#include "pos/ImpostazioniCassa.h"
#include "pos/ui/FinestraImpostazioniCassa.h"
#include "pos/frmImpostaRCH.h"
#include "pos/frmImpostazioneCustom.h"

#include <QRadioButton>

frmImpostaRegCassa::frmImpostaRegCassa(QWidget *parent)
    : FinestraImpostazioniCassa(parent)
    , ui(std::make_unique<Ui::frmImpostaRegCassa>())
{
    ui->setupUi(this);
    // exec() returns when the window is closed, so the local object lives long enough.
    connect(ui->cmdRCassa_1, &QPushButton::clicked, this, [this] {
        frmImpostaRCH w(this);
        w.exec();
    });
    connect(ui->cmdRCassa_2, &QPushButton::clicked, this, [this] {
        frmImpostazioneCustom w(this);
        w.exec();
    });
    prepara(ui->acbControlli);
    CaricaRegistratorePredefinito();
}

frmImpostaRegCassa::~frmImpostaRegCassa() = default;

QRadioButton *frmImpostaRegCassa::opzione(int i) const
{
    // Found by object name, so the form's buttons must keep the names optPredefinito_0 to
    // optPredefinito_3; Salva_Record uses the result without a null test.
    return findChild<QRadioButton *>(QStringLiteral("optPredefinito_%1").arg(i));
}

void frmImpostaRegCassa::CaricaRegistratorePredefinito()
{
    const QString tipo = TipoRegistratoreCassa(Sessione::corrente().database()).trimmed();
    QList<QRadioButton *> opzioni;
    for (int i = 0; i < 4; ++i)
        opzioni << opzione(i);
    SelezionaOpzione(opzioni, tipo);
}

bool frmImpostaRegCassa::Salva_Record()
{
    for (int i = 0; i < 4; ++i)
        if (opzione(i)->isChecked())
            return ScriviTipoRegistratoreCassa(Sessione::corrente().database(), QString::number(i));
    // With no button checked nothing is written, and this counts as success.
    return true;
}
