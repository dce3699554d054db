#include "items/frmStampaCodAgg.h"
#include "ui_frmStampaCodAgg.h"

#include "controls/ui/GestoreCampi.h"
#include "core/Sessione.h"
#include "items/StampeArticoli.h"
#include "items/ui/CampiStampaArticoli.h"

frmStampaCodAgg::frmStampaCodAgg(QWidget *parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::frmStampaCodAgg>())
    , m_campi(new GestoreCampi(this))
{
    ui->setupUi(this);
    ui->txtDaDescrizioneArticolo->setEnabled(false);
    ui->txtADescrizioneArticolo->setEnabled(false);
    ui->mnuStampa->setAutoDefault(false);
    ui->mnuEsci->setAutoDefault(false);
    CollegaCodiceArticoloStampa(*m_campi, ui->txtDaCodiceArticolo, ui->txtDaDescrizioneArticolo, true);
    CollegaCodiceArticoloStampa(*m_campi, ui->txtACodiceArticolo, ui->txtADescrizioneArticolo, false);
    CollegaTastiStampa(this, *m_campi, [this] { Stampa(); });
    connect(ui->mnuStampa, &QPushButton::clicked, this, [this] {
        if (m_campi->validaCampoAttivo())
            Stampa();
    });
    connect(ui->mnuEsci, &QPushButton::clicked, this, &QDialog::reject);
}

frmStampaCodAgg::~frmStampaCodAgg() = default;

void frmStampaCodAgg::Stampa()
{
    if (!IntervalloArticoliValido(ui->txtDaCodiceArticolo, ui->txtACodiceArticolo, windowTitle()))
        return;
    const QString da = ui->txtDaCodiceArticolo->text().trimmed(), a = ui->txtACodiceArticolo->text().trimmed();
    const QMap<QString, QString> parametri{{QStringLiteral("@dacodice"), da},
                                           {QStringLiteral("@acodice"), a},
                                           {QStringLiteral("@dadescrizione"), ui->txtDaDescrizioneArticolo->text()},
                                           {QStringLiteral("@adescrizione"), ui->txtADescrizioneArticolo->text()},
                                           {QStringLiteral("@elaboratopresso"), QString()}};
    (void) StampeArticoli::stampa(Sessione::corrente().database(), QStringLiteral("Stampa codici aggiuntivi articoli"),
                                  QStringLiteral("Stampa codici aggiuntivi.xml"), StampeArticoli::sqlCodiciAggiuntivi(da, a),
                                  parametri, parentWidget() ? parentWidget() : this);
}
