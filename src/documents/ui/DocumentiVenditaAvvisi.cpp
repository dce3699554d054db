// The document window's credit-limit and contract warnings and the counterpart's credit fields.
#include "documents/frmDocumentiVendita.h"
#include "ui_frmDocumentiVendita.h"

#include "core/Formattazione.h"
#include "documents/ControparteDocumento.h"
#include "documents/DocumentoVendita.h"

#include <QStyle>
#include <QTimer>

namespace {

// Ticks of 400 ms each warning blinks for.
constexpr int TickAvvisoFido = 8;
// 5 ticks of 400 ms last 2 s; the credit warning's 8 last 3.2 s.
constexpr int TickAvvisoContratto = 5;

} // namespace

void frmDocumentiVendita::VerificaFido()
{
    // An empty text means nothing to warn of, and leaves alone a warning already on screen.
    const QString avviso = m_doc->avvisoFido();
    if (avviso.isEmpty())
        return;
    ui->lblAvvisiRischio->setText(avviso);
    // A warning already blinking takes the new text and goes on with its count.
    if (!m_tmrAvvisiRischio->isActive())
        m_tmrAvvisiRischio->start();
}

void frmDocumentiVendita::avvisoContratto(const QString &codiceContratto)
{
    ui->lblAvvisi->setText(TestoContrattoApplicato(codiceContratto));
    if (!m_tmrAvvisi->isActive())
        m_tmrAvvisi->start();
}

// The credit warning: the text steady, the picture blinking.
void frmDocumentiVendita::tmrAvvisiRischio_Timer()
{
    ui->lblAvvisiRischio->show();
    // isHidden tells the picture's own flag, not whether it is on screen, so the blink alternates
    // even while the window is not shown.
    ui->imgAvvisiRischio->setHidden(!ui->imgAvvisiRischio->isHidden());
    if (++m_tickAvvisiRischio < TickAvvisoFido)
        return;
    // The last tick takes down text and picture together and zeroes the count, so the next warning
    // gets its full 8 ticks.
    ui->lblAvvisiRischio->hide();
    ui->imgAvvisiRischio->hide();
    m_tickAvvisiRischio = 0;
    m_tmrAvvisiRischio->stop();
}

// The contract warning: the picture steady, the text blinking.
void frmDocumentiVendita::tmrAvvisi_Timer()
{
    ui->imgAvvisi->show();
    // From hidden, the text shows on ticks 1, 3 and 5 and hides on 2 and 4; the fifth goes on to
    // end the warning.
    ui->lblAvvisi->setHidden(!ui->lblAvvisi->isHidden());
    if (++m_tickAvvisi < TickAvvisoContratto)
        return;
    ui->lblAvvisi->hide();
    ui->imgAvvisi->hide();
    m_tickAvvisi = 0;
    m_tmrAvvisi->stop();
}

// The counts are zeroed as well as the timers stopped, or the next warning would be cut short by
// the ticks already counted. The texts are cleared so that an old one cannot show again.
void frmDocumentiVendita::fermaAvvisi()
{
    m_tmrAvvisiRischio->stop();
    m_tmrAvvisi->stop();
    m_tickAvvisiRischio = m_tickAvvisi = 0;
    for (QWidget *w : {static_cast<QWidget *>(ui->lblAvvisiRischio),
                       static_cast<QWidget *>(ui->imgAvvisiRischio),
                       static_cast<QWidget *>(ui->lblAvvisi),
                       static_cast<QWidget *>(ui->imgAvvisi)})
        w->hide();
    ui->lblAvvisiRischio->clear();
    ui->lblAvvisi->clear();
}

void frmDocumentiVendita::mostraFido()
{
    // Credit data not read shows as empty boxes, so it is not taken for a limit of zero.
    if (m_doc->fidoLetto()) {
        ui->txtFido->setText(FormattaImporto(m_doc->fido()));
        ui->txtSaldo->setText(FormattaImporto(m_doc->rischio()));
    } else {
        ui->txtFido->clear();
        ui->txtSaldo->clear();
    }
}

void frmDocumentiVendita::preparaAvvisiUnitaTrasferimento()
{
    m_tmrAvvisiRischio = new QTimer(this);
    m_tmrAvvisiRischio->setObjectName(QStringLiteral("tmrAvvisiRischio"));
    m_tmrAvvisiRischio->setInterval(400);
    connect(m_tmrAvvisiRischio, &QTimer::timeout, this, [this] { tmrAvvisiRischio_Timer(); });
    m_tmrAvvisi = new QTimer(this);
    m_tmrAvvisi->setObjectName(QStringLiteral("tmrAvvisi"));
    m_tmrAvvisi->setInterval(400);
    connect(m_tmrAvvisi, &QTimer::timeout, this, [this] { tmrAvvisi_Timer(); });
    const QPixmap attenzione = style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(16, 16);
    ui->imgAvvisiRischio->setPixmap(attenzione);
    ui->imgAvvisi->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(16, 16));
    // Runs only once both timers exist, since it stops them; it also gives the labels their
    // hidden, empty start.
    fermaAvvisi();
    preparaUnitaMisura();
    preparaTrasferimento();
}
