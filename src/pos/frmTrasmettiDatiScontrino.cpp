/*
 * Collects the payment of a counter sale and returns it through public fields that the caller
 * reads after the dialog closes. The caller sets the total first and then runs
 * AggiornaImportoPagare and AggiornaResto; after that the checks on the discount and on the amount
 * paid keep the derived amounts current. The ten payment buttons all lead to cmdOk_Click, which
 * asks about the lottery code where needed, copies the fields and accepts. The results count only
 * when premutoOk is true.
 */
#include "pos/frmTrasmettiDatiScontrino.h"
#include "ui_frmTrasmettiDatiScontrino.h"

#include "controls/ConversioniCampi.h"
#include "controls/ui/GestoreCampi.h"
#include "controls/ui/StatiForm.h"
#include "core/Avvisi.h"
#include "core/Formattazione.h"
#include "core/ui/ControlliForm.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>

frmTrasmettiDatiScontrino::frmTrasmettiDatiScontrino(QWidget *parent)
    : DialogoBase(parent)
    , ui(std::make_unique<Ui::frmTrasmettiDatiScontrino>())
{
    ui->setupUi(this);
    using A = GestoreCampi::Aspetto;
    for (QWidget *w : {ui->txtScontoPagare, ui->txtImportoPagato})
        m_campi->aggiungi(w, A::Proprio);
    m_campi->aggiungi(ui->txtCF, A::Campo);
    m_campi->validazione(ui->txtScontoPagare, [this] {
        // A discount beyond the total would hand the customer change for money never paid.
        const qint64 sconto = MyCcur(ui->txtScontoPagare->Text()).grezzo();
        if (sconto < 0 || sconto > MyCcur(ui->txtImportoTotale->Text()).grezzo()) {
            avvisi().messaggio(QStringLiteral("Lo sconto a pagare deve essere compreso tra zero e l'importo totale."),
                               windowTitle(),
                               Avvisi::Icona::Avviso);
            return false;
        }
        // The discount enters both results: it lowers the amount due and raises the change.
        AggiornaImportoPagare();
        AggiornaResto();
        return true;
    });
    m_campi->validazione(ui->txtImportoPagato, [this] {
        AggiornaResto();
        return true;
    });
    // A code of blanks only is no code.
    m_campi->allUscita(ui->txtCF, [this] { ui->txtCF->setText(ui->txtCF->text().trimmed()); });
    // The number at the end of a button's object name is the payment kind that reaches the caller
    // as tipoPagamento.
    for (int i = 0; i < 10; ++i)
        connect(pulsante(i), &QPushButton::clicked, this, [this, i] {
            if (m_campi->validaCampoAttivo())
                cmdOk_Click(i);
        });
    connect(ui->cmdAnnulla, &QPushButton::clicked, this, &QDialog::reject);
    // Enter on a payment button, reached with Tab, presses it as Space does.
    altriTasti([this](QKeyEvent *e) {
        // The keypad flag is masked out so that the keypad's Enter counts too, while Enter with
        // Shift, Ctrl or Alt is not handled here.
        if ((e->key() != Qt::Key_Return && e->key() != Qt::Key_Enter)
            || (e->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
            return false;
        // The focused widget is asked of the whole application, so it must also be shown to belong
        // to this dialog before it is clicked.
        auto *p = qobject_cast<QPushButton *>(QApplication::focusWidget());
        if (!p || !isAncestorOf(p) || !p->isEnabled())
            return false;
        p->click();
        return true;
    });
    ImpostaAltezzaDecimali(this, 315);
    // Centred at its own size, known only once laid out.
    adjustSize();
    CentraForm(this);
}

frmTrasmettiDatiScontrino::~frmTrasmettiDatiScontrino() = default;

QPushButton *frmTrasmettiDatiScontrino::pulsante(int tipo) const
{
    return findChild<QPushButton *>(QStringLiteral("cmdOk_%1").arg(tipo));
}

void frmTrasmettiDatiScontrino::impostaTotale(const QString &totale)
{
    ui->txtImportoTotale->setText(totale);
}

void frmTrasmettiDatiScontrino::AggiornaImportoPagare()
{
    const Valuta v = MyCcur(ui->txtImportoTotale->Text()) - MyCcur(ui->txtScontoPagare->Text());
    ui->txtImportoPagare->setText(FormattaImporto(v.toDouble() > 0 ? v : Valuta()));
}

void frmTrasmettiDatiScontrino::AggiornaResto()
{
    // The discount counts like money received: for a total of 50, a discount of 5 and 60 paid, the
    // change is 15. With 40 paid the result is -5, and zero is shown.
    const Valuta v = MyCcur(ui->txtImportoPagato->Text()) + MyCcur(ui->txtScontoPagare->Text())
                     - MyCcur(ui->txtImportoTotale->Text());
    ui->txtResto->setText(FormattaImporto(v.toDouble() > 0 ? v : Valuta()));
}

void frmTrasmettiDatiScontrino::disabilitaPerRegistratore(const QString &tipo)
{
    // Type 2, the Custom register, uses every control. Any other type loses the discount and
    // payment kinds 6 to 9; type 1, the RCH register, keeps the lottery code, which the remaining
    // types lose as well.
    if (tipo == QLatin1String("2"))
        return;
    ColoraControlliInattivi(ui->txtScontoPagare);
    for (int i = 6; i < 10; ++i)
        ColoraControlliInattivi(pulsante(i));
    if (tipo != QLatin1String("1"))
        ColoraControlliInattivi(ui->txtCF);
}

bool frmTrasmettiDatiScontrino::proseguire(const QString &avviso)
{
    // No and Annulla count the same: the payment is not confirmed and the dialog stays open.
    return avvisi().domanda(avviso + QStringLiteral("\nProseguire ugualmente?"),
                            windowTitle(),
                            Avvisi::Pulsanti::SiNoAnnulla,
                            Avvisi::Icona::Domanda,
                            Avvisi::Risposta::Si)
           == Avvisi::Risposta::Si;
}

void frmTrasmettiDatiScontrino::cmdOk_Click(int indice)
{
    if (!ui->txtCF->text().trimmed().isEmpty()) {
        // Kinds 3 and 9 are the card payments that the message speaks of, so they skip the
        // question.
        if (indice != 3 && indice != 9
            && !proseguire(QStringLiteral("Attenzione la partecipazione alla lotteria degli scontrini è prevista per i "
                                          "soli pagamenti con carta, i dati della Lotteria Scontrini non verranno "
                                          "trasmessi.")))
            return;
        double importo = MyCdbl(ui->txtImportoPagato->Text());
        // When the amount paid is zero the amount due is tested instead: with 0.80 due the
        // question appears, with exactly 1 it does not.
        if (importo == 0)
            importo = MyCdbl(ui->txtImportoPagare->Text());
        if (importo < 1
            && !proseguire(QStringLiteral("Attenzione la partecipazione alla lotteria degli scontrini è prevista solo "
                                          "per importi pari o superiori ad 1 euro, i dati della Lotteria Scontrini "
                                          "non verranno trasmessi.")))
            return;
    }
    // Reached only after the questions have been answered with Si, so a refusal leaves the results
    // as they were.
    tipoPagamento = indice;
    scontoAPagare = MyCdbl(ui->txtScontoPagare->Text());
    importoPagare = MyCdbl(ui->txtImportoPagare->Text());
    importoPagato = MyCdbl(ui->txtImportoPagato->Text());
    resto = MyCdbl(ui->txtResto->Text());
    codiceFiscaleCliente = ui->txtCF->text();
    premutoOk = true;
    accept();
}
