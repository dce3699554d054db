#include "masterdata/frmStampaBanche.h"
#include "ui_frmStampaBanche.h"

#include "controls/ui/GestoreCampi.h"
#include "controls/ui/TextBoxDate.h"
#include "core/Formattazione.h"
#include "core/Sessione.h"
#include "core/ricerche/RicercheBanche.h"
#include "core/ui/StrumentiFinestra.h"
#include "masterdata/StampaListe.h"

#include <QAction>
#include <QDate>
#include <QKeyEvent>
#include <QToolBar>
#include <QVBoxLayout>

frmStampaBanche::frmStampaBanche(QWidget *parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::frmStampaBanche>())
    , m_campi(new GestoreCampi(this))
{
    ui->setupUi(this);
    m_barra = new QToolBar(this);
    static_cast<QVBoxLayout *>(layout())->insertWidget(0, m_barra);
    connect(aggiungiStrumento(m_barra, "mnuStampa", QStringLiteral("&Stampa"), "document-print", QStyle::SP_FileIcon),
            &QAction::triggered, this, [this] {
                if (m_campi->validaCampoAttivo())
                    (void) Stampa();
            });
    connect(aggiungiStrumento(m_barra, "mnuEsci", QStringLiteral("&Esci"), "application-exit", QStyle::SP_DialogCloseButton),
            &QAction::triggered, this, [this] { close(); });
    ui->txtDataStampa->setText(QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
    for (QLineEdit *e : {ui->txtDaCodice, ui->txtACodice}) {
        m_campi->aggiungi(e, GestoreCampi::Aspetto::Campo);
        // A code is written with five digits; nothing is looked up or refused.
        m_campi->validazione(e, [e] {
            if (NumNullToZero(e->text()) != 0)
                e->setText(FormattaMaschera(NumNullToZero(e->text()), QStringLiteral("00000")));
            return true;
        });
    }
}

frmStampaBanche::~frmStampaBanche() = default;

void frmStampaBanche::keyPressEvent(QKeyEvent *e)
{
    // Enter prints, Escape closes.
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        if (m_campi->validaCampoAttivo())
            (void) Stampa();
        return;
    }
    QDialog::keyPressEvent(e);
}

bool frmStampaBanche::Stampa()
{
    auto &db = Sessione::corrente().database();
    const QString da = ui->txtDaCodice->text().trimmed();
    const QString a = ui->txtACodice->text().trimmed();
    QString agenzia;
    const QString desDa = GetDescrizioneBancaCliente(db, da, agenzia);
    agenzia.clear();
    const QString desA = GetDescrizioneBancaCliente(db, a, agenzia);
    return StampaListe::stampa(db, StampaListe::TitoloBanche, StampaListe::LayoutBanche, StampaListe::istruzioneBanche(da, a),
                               {{QStringLiteral("@dacodice"), da},
                                {QStringLiteral("@acodice"), a},
                                {QStringLiteral("@dadescrizione"), desDa},
                                {QStringLiteral("@adescrizione"), desA},
                                {QStringLiteral("@elaboratopresso"), StampaListe::elaboratoPresso(db, QStringLiteral(" P.IVA: "))}},
                               this);
}
