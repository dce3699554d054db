// The row tools of the movement window beyond plain typing: the second unit of measure, the
// unit and price pickers, the captions that open their field's lookup and the loyalty card
// typed into the item code.
#include "warehouse/frmMovimentiMagazzino.h"
#include "ui_frmMovimentiMagazzino.h"

#include "controls/ui/LegameCampi.h"

#include "controls/ConversioniCampi.h"
#include "controls/ui/BoxNumerico.h"
#include "controls/ui/GestoreCampi.h"
#include "controls/ui/ModFormattazioneCampi.h"
#include "core/Avvisi.h"
#include "core/BarraStato.h"
#include "core/Formattazione.h"
#include "core/Impostazioni.h"
#include "core/db/DatabaseAzienda.h"
#include "items/frmListaPrezzi.h"
#include "items/frmPrezziListino.h"
#include "items/ui/clsUnitaMisuraHelper.h"
#include "lookup/ui/RicercaDaCampo.h"
#include "rules/UnitaMisuraRiga.h"
#include "warehouse/MovimentoMagazzino.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QTimer>

namespace {

// The list's lines hold the unit, the multiplier and the price (the document rows' lines carry
// weights and volume after them).
constexpr int LunghezzaLineaUnita = 30;

bool senzaArticoloCodificato(const QString &codice)
{
    const QString c = codice.trimmed();
    return c.isEmpty() || c.compare(QLatin1String("-D"), Qt::CaseInsensitive) == 0
           || c.compare(QLatin1String("-M"), Qt::CaseInsensitive) == 0;
}

} // namespace

void frmMovimentiMagazzino::preparaStrumentiRiga()
{
    QComboBox *lista = ui->lstUnitaMisura;
    lista->hide();
    lista->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    lista->setMinimumContentsLength(3);
    lista->setMaximumWidth(ui->txtUnitaMisura->maximumWidth() + 30);
    // Open, the list shows its fixed-width lines aligned and whole.
    const QFont fisso = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    lista->view()->setFont(fisso);
    lista->view()->setMinimumWidth(
        QFontMetrics(fisso).horizontalAdvance(QString(LunghezzaLineaUnita + 2, QLatin1Char('0'))));
    // The user's choice only: the window fills and clears the list itself.
    connect(lista, &QComboBox::activated, this, [this](int i) {
        if (i >= 0)
            lstUnitaMisura_Click();
    });
    ui->lblQuantità2UM->setProperty("didascalia", ui->lblQuantità2UM->text());

    // The applied-contract notice blinks with its picture, then goes.
    m_tmrAvvisi = new QTimer(this);
    m_tmrAvvisi->setObjectName(QStringLiteral("tmrAvvisi"));
    m_tmrAvvisi->setInterval(750);
    connect(m_tmrAvvisi, &QTimer::timeout, this, [this] { tmrAvvisi_Timer(); });
    ui->imgAvvisi->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(16, 16));
    // Blinking moves nothing beside it.
    for (QWidget *w : {static_cast<QWidget *>(ui->imgAvvisi), static_cast<QWidget *>(ui->lblAvvisi)}) {
        QSizePolicy p = w->sizePolicy();
        p.setRetainSizeWhenHidden(true);
        w->setSizePolicy(p);
    }
    fermaAvvisi();

    m_campi->alFocus(ui->txtUnitaMisura, [this] {
        stato(QStringLiteral(" Digitare l'unità di misura (F4=Lista unita misura codificate)"));
    });

    // A caption opens its field's lookup.
    const QList<QPair<QLabel *, QLineEdit *>> etichette = {{ui->lblCodiceArticolo, ui->txtCodiceArticolo},
                                                           {ui->lblLotto, ui->txtLotto},
                                                           {ui->lblDeposito, ui->txtDeposito},
                                                           {ui->lblCausale, ui->txtCodiceCausale},
                                                           {ui->lblCliFor, ui->txtCodiceCliente},
                                                           {ui->lblCommesso, ui->txtCodCommesso},
                                                           {ui->lblValuta, ui->txtCodValuta},
                                                           {ui->lblListino, ui->txtNumeroListino}};
    for (const auto &[etichetta, campo] : etichette) {
        CollegaEtichettaF4(etichetta, campo);
        etichetta->setCursor(Qt::PointingHandCursor);
    }
}

// Keys of the row fields that open other windows; true when the key is used up.
bool frmMovimentiMagazzino::tastoStrumentiRiga(QKeyEvent *e, QWidget *campo)
{
    const bool shift = e->modifiers() & Qt::ShiftModifier;
    if (e->key() == Qt::Key_F4 && campo == ui->txtUnitaMisura) {
        UnitaF4();
        return true;
    }
    if (campo == ui->txtPrezzoUnitario && !shift && (e->key() == Qt::Key_F4 || e->key() == Qt::Key_F3)) {
        if (e->key() == Qt::Key_F4)
            PrezzoF4();
        else
            PrezzoF3();
        return true;
    }
    return false;
}

void frmMovimentiMagazzino::UnitaF4()
{
    const QString scelta = clsUnitaMisuraHelper().F4UnitaMisura(ui->txtUnitaMisura->text().trimmed(), this);
    // Back in the field once the picker has closed (the window may not be active again by itself).
    window()->activateWindow();
    ui->txtUnitaMisura->setFocus(Qt::OtherFocusReason);
    if (scelta.isEmpty())
        return;
    ui->txtUnitaMisura->setText(scelta);
    segnaModificato();
    AggiornaQuantita2UM();
}

// Every known price of the item for the counterpart: the one chosen comes back with its
// discounts into the price and discount fields.
void frmMovimentiMagazzino::PrezzoF4()
{
    const QString codice = ui->txtCodiceArticolo->text().trimmed();
    if (senzaArticoloCodificato(codice)) {
        avvisi().beep();
        return;
    }
    frmListaPrezzi d(this);
    d.setWindowModality(Qt::ApplicationModal);
    d.objFormPadre = this;
    if (auto *c = d.findChild<QLineEdit *>(QStringLiteral("txtCodiceArticolo")))
        c->setText(codice);
    if (auto *c = d.findChild<QLineEdit *>(QStringLiteral("txtDescrizioneArticolo")))
        c->setText(ui->txtDescrizioneArticolo->text());
    const QString tipo = m_causale.controparte == QLatin1String("C") || m_causale.controparte == QLatin1String("F")
                             ? m_causale.controparte
                             : QString();
    d.CaricaListaPrezzi(codice, tipo, ui->txtCodiceCliente->text().trimmed());
    const bool scelto = d.exec() == QDialog::Accepted;
    // Back in the field once the picker has closed (the window may not be active again by itself).
    window()->activateWindow();
    ui->txtPrezzoUnitario->setFocus(Qt::OtherFocusReason);
    if (!scelto)
        return;
    // The discounts came as the list shows them: two decimals, the second only after the first.
    mostra(ui->txt1Sconto, FormattaNumero(MyCdbl(ui->txt1Sconto->text())));
    const double sconto2 = MyCdbl(ui->txt2Sconto->text());
    mostra(ui->txt2Sconto, sconto2 == 0 ? QString() : FormattaNumero(sconto2));
    if (MyCdbl(ui->txt1Sconto->text()) > 0)
        ColoraControlliAttivi(ui->txt2Sconto);
    m_testoEntrata.insert(ui->txtPrezzoUnitario, testoCampo(ui->txtPrezzoUnitario));
    segnaModificato();
    AggiornaValore();
}

// The item's list prices in their own window; the price is then proposed again from them.
void frmMovimentiMagazzino::PrezzoF3()
{
    const QString codice = ui->txtCodiceArticolo->text().trimmed();
    if (senzaArticoloCodificato(codice)) {
        avvisi().beep();
        return;
    }
    {
        frmPrezziListino d(this);
        d.setWindowModality(Qt::ApplicationModal);
        if (auto *c = d.findChild<QLineEdit *>(QStringLiteral("txtCodiceArticolo")))
            c->setText(codice);
        if (auto *c = d.findChild<QLineEdit *>(QStringLiteral("txtDescrizioneArticolo")))
            c->setText(ui->txtDescrizioneArticolo->text());
        d.ModalitàFormFiglio();
        d.exec();
    }
    const PropostaArticolo p = ProponiArticoloMovimento(m_db, contesto(), codice);
    // Back in the field once the picker has closed (the window may not be active again by itself).
    window()->activateWindow();
    ui->txtPrezzoUnitario->setFocus(Qt::OtherFocusReason);
    if (p.stato != PropostaArticolo::Proposto)
        return;
    ui->txtPrezzoUnitario->setText(FormattaImporto(p.prezzo, ui->txtCodValuta->text().trimmed(), true));
    m_testoEntrata.insert(ui->txtPrezzoUnitario, testoCampo(ui->txtPrezzoUnitario));
    segnaModificato();
    AggiornaValore();
}

// An item with a second unit offers both units in a list in place of the unit field.
void frmMovimentiMagazzino::mostraListaUnita(const QString &articolo, double prezzo)
{
    const auto u = LeggiUnitaArticolo(m_db, articolo);
    if (!u || !u->doppia()) {
        nascondiListaUnita();
        return;
    }
    QStringList linee;
    for (const QString &l : LineeUnitaMisura(*u, prezzo, 0, 0, 0))
        linee << l.left(LunghezzaLineaUnita);
    ui->lstUnitaMisura->clear();
    ui->lstUnitaMisura->addItems(linee);
    ui->lstUnitaMisura->setCurrentIndex(0);
    ui->txtUnitaMisura->hide();
    ui->lstUnitaMisura->show();
    // The list takes the focus once the item's validation is over, unless the row went in.
    QTimer::singleShot(0, this, [this] {
        if (ui->lstUnitaMisura->isVisible() && ui->txtCodiceArticolo->hasFocus())
            m_campi->spostaFocus(ui->lstUnitaMisura);
    });
}

void frmMovimentiMagazzino::nascondiListaUnita()
{
    if (ui->lstUnitaMisura->isHidden() && ui->lstUnitaMisura->count() == 0)
        return;
    ui->lstUnitaMisura->clear();
    ui->lstUnitaMisura->hide();
    ui->txtUnitaMisura->show();
}

// The chosen line gives the row its unit, multiplier and price.
void frmMovimentiMagazzino::lstUnitaMisura_Click()
{
    const LineaUnitaMisura l = LeggiLineaUnitaMisura(ui->lstUnitaMisura->currentText());
    ui->txtUnitaMisura->setText(l.unita);
    ui->txtMoltiplicatore->setText(FormattaQuantita(l.moltiplicatore));
    ui->txtPrezzoUnitario->setText(
        FormattaImporto(Valuta::daDouble(l.prezzo), ui->txtCodValuta->text().trimmed(), true));
    segnaModificato();
    AggiornaValore();
}

void frmMovimentiMagazzino::AggiornaQuantita2UM()
{
    const QString codice = ui->txtCodiceArticolo->text().trimmed();
    Quantita2UM q;
    if (!senzaArticoloCodificato(codice))
        q = CalcolaQuantita2UM(LeggiUnitaArticolo(m_db, codice),
                               ui->txtUnitaMisura->text(),
                               MyCdbl(ui->txtQuantità->Text()));
    ui->txtQuantità2UM->setText(q.quantita);
    // The caption names the other unit while a quantity shows in it.
    ui->lblQuantità2UM->setText(q.unita.isEmpty() ? ui->lblQuantità2UM->property("didascalia").toString() : q.unita);
}

// "$F" and the customer code read from a loyalty card: the card's customer becomes the
// movement's counterpart. True when the code was such a card.
bool frmMovimentiMagazzino::codiceTesseraFedelta()
{
    const QString codice = ui->txtCodiceArticolo->text().trimmed();
    if (!codice.startsWith(QLatin1String("$F"), Qt::CaseInsensitive)
        || LeggiRiferimento(m_db, QStringLiteral("Sconto fedelta attivo")) != QLatin1String("1"))
        return false;
    // The card's customer is the user's choice, checked and proposed as if typed.
    ui->txtCodiceCliente->setText(codice.mid(2, 6));
    (void) m_legame->verificaEAccetta(QStringLiteral("txtCodiceCliente"));
    mostra(ui->txtCodiceArticolo, QString());
    m_codiceEntrata.clear();
    return true;
}

void frmMovimentiMagazzino::avvisoContratto()
{
    m_tickAvvisi = 0;
    m_tmrAvvisi->start();
}

void frmMovimentiMagazzino::tmrAvvisi_Timer()
{
    ++m_tickAvvisi;
    const bool visibile = m_tickAvvisi % 3 != 0;
    ui->lblAvvisi->setVisible(visibile);
    ui->imgAvvisi->setVisible(visibile);
    if (m_tickAvvisi >= 7)
        fermaAvvisi();
}

void frmMovimentiMagazzino::fermaAvvisi()
{
    m_tmrAvvisi->stop();
    m_tickAvvisi = 0;
    ui->lblAvvisi->hide();
    ui->imgAvvisi->hide();
}
