/*
 * Edits one set of amounts: a scale of steps, each with a limit and an amount, plus some single
 * stamp figures. The first show calls Localizza_Record, which fills the boxes from m_motore; edits
 * set m_variato through a shared lambda, and Salva reads the boxes back into a Dati and writes it.
 * m_caricamento keeps the filling by code from counting as an edit. A zero limit ends the scale
 * and closes the later steps, while a non-zero one opens the next.
 */
#include "masterdata/frmImportiFissi.h"
#include "ui_frmImportiFissi.h"

#include "controls/ConversioniCampi.h"
#include "controls/ui/BoxNumerico.h"
#include "controls/ui/FinestraMdi.h"
#include "controls/ui/GestoreCampi.h"
#include "controls/ui/ModFormattazioneCampi.h"
#include "controls/ui/StatiForm.h"
#include "core/Avvisi.h"
#include "core/BarraStato.h"
#include "core/Formattazione.h"
#include "core/Sessione.h"
#include "core/ui/ControlliForm.h"
#include "core/ui/Finestre.h"
#include "core/ui/StrumentiFinestra.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QTimer>
#include <QToolBar>

namespace {

QString testoImporto(Valuta v, int decimali)
{
    return FormattaNumero(v.toDouble(), decimali);
}

} // namespace

frmImportiFissi::frmImportiFissi(QWidget *parent)
    : QWidget(parent)
    , ui(std::make_unique<Ui::frmImportiFissi>())
    , m_motore(Sessione::corrente().database())
    , m_campi(new GestoreCampi(this))
{
    auto *contenuto = new QWidget;
    ui->setupUi(contenuto);
    // Must come before any finoA or importo call: they search below this window, so contenuto has
    // to be inside it already.
    m_barra = preparaFinestraMdi(this, QStringLiteral("frmImportiFissi"), QStringLiteral("Importi Fissi"), contenuto);
    m_motore.titoloErrori = windowTitle();

    QAction *salva = aggiungiStrumento(m_barra,
                                       "mnuSalva",
                                       QStringLiteral("Salva"),
                                       "document-save",
                                       QStyle::SP_DialogSaveButton);
    registraStrumenti(this, {salva, aggiungiEsci(m_barra, this)});
    collegaStrumento(
        this, salva, [this] { return m_campi->validaCampoAttivo(); }, [this] { (void) Salva(); });
    m_campi->tastiFinestra([this](QKeyEvent *e) {
        // Keys with Shift, Ctrl or Alt are left alone; the keypad flag is masked out so that the
        // keypad's Enter saves like the main one.
        if (e->modifiers() & ~Qt::KeypadModifier)
            return false;
        if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
            if (m_campi->validaCampoAttivo())
                (void) Salva();
            return true;
        }
        return false;
    });

    auto segna = [this] {
        if (!m_caricamento)
            m_variato = true;
    };
    for (BoxNumerico *b :
         {ui->txtBolliFattureEs, ui->txtImportoMinimoFattureEs, ui->txtArrotBolliTr, ui->txtValoreMinBolliTr}) {
        m_campi->aggiungi(b, GestoreCampi::Aspetto::Proprio);
        b->setMaxLength(15);
        connect(b, &BoxNumerico::ValoreCambiato, this, segna);
    }
    for (QLineEdit *e : {ui->txtPercBolliTrattaIt, ui->txtPercBolliTrattaEs}) {
        m_campi->aggiungi(e, GestoreCampi::Aspetto::Decimali2);
        e->setMaxLength(6);
        m_campi->validazione(e, [this, e] { return validaPerMille(e); });
        connect(e, &QLineEdit::textChanged, this, segna);
    }
    for (int i = 0; i < ImportiFissi::Scaglioni; ++i) {
        for (BoxNumerico *b : {finoA(i), importo(i)}) {
            m_campi->aggiungi(b, GestoreCampi::Aspetto::Proprio);
            b->setMaxLength(15);
            connect(b, &BoxNumerico::ValoreCambiato, this, segna);
        }
        // A non-zero limit opens just the step after it: typing 100 in step 2 opens step 3 and no
        // further. The last step has none to open.
        connect(finoA(i), &BoxNumerico::Change, this, [this, i] {
            if (i + 1 < ImportiFissi::Scaglioni && MyCcur(finoA(i)->Text()) != Valuta())
                abilitaGradino(i + 1, true);
        });
        m_campi->validazione(finoA(i), [this, i] { return validaFinoA(i); });
    }
}

frmImportiFissi::~frmImportiFissi() = default;

QAction *frmImportiFissi::strumento(const QString &nome) const
{
    return strumentoPerNome(m_barra, nome);
}

BoxNumerico *frmImportiFissi::finoA(int i) const
{
    // The names in the form must run from txtFinoA0 to Scaglioni - 1 without gaps: findChild gives
    // null for a missing one, and the callers count on getting a box.
    return findChild<BoxNumerico *>(QStringLiteral("txtFinoA%1").arg(i));
}

BoxNumerico *frmImportiFissi::importo(int i) const
{
    return findChild<BoxNumerico *>(QStringLiteral("txtImporto%1").arg(i));
}

void frmImportiFissi::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    // Loading happens at the first show only; hiding and showing the window again keeps what was
    // typed.
    if (m_aperta)
        return;
    m_aperta = true;
    ImpostaAltezzaDecimali(this, 315);
    PosizionaFormMDI(this, true, true);
    // Once laid out at that size, the window grows to show all its fields where there is room.
    QTimer::singleShot(0, this, [this] { MostraContenutoIntero(this); });
    Localizza_Record();
    // Events still queued may signal changes now that m_caricamento is down; they run here, before
    // the flag is cleared for good.
    QApplication::processEvents();
    m_variato = false;
}

// Closing a step also blanks it, so Salva_Record finds no leftover figure there; opening one
// leaves its contents alone.
void frmImportiFissi::abilitaGradino(int i, bool attivo)
{
    for (BoxNumerico *b : {finoA(i), importo(i)}) {
        if (attivo) {
            ColoraControlliAttivi(b);
        } else {
            b->setText(QString());
            ColoraControlliInattivi(b, true);
        }
    }
}

void frmImportiFissi::chiudiDopo(int i)
{
    for (int k = i + 1; k < ImportiFissi::Scaglioni; ++k)
        abilitaGradino(k, false);
}

void frmImportiFissi::Localizza_Record()
{
    Sessione &s = Sessione::corrente();
    s.consegna.CaricamentoRecordInCorso = true;
    // Both loading flags have to come down again, so a failed load skips only the filling and
    // falls through to the resets below.
    m_caricamento = true;
    const auto dati = m_motore.carica(TokenFinestra(this, s.database()));
    if (dati) {
        const int dec = s.azienda.DecimaliImporti;
        for (int i = 0; i < ImportiFissi::Scaglioni; ++i) {
            finoA(i)->setText(testoImporto(dati->finoA[i], dec));
            importo(i)->setText(testoImporto(dati->importo[i], dec));
        }
        ui->txtPercBolliTrattaIt->setText(FormattaMaschera(dati->bolloTrattaItaliana, QStringLiteral("#0.00")));
        ui->txtPercBolliTrattaEs->setText(FormattaMaschera(dati->bolloTrattaEstera, QStringLiteral("#0.00")));
        ui->txtArrotBolliTr->setText(testoImporto(dati->arrotondamentoTratta, dec));
        ui->txtValoreMinBolliTr->setText(testoImporto(dati->minimoTratta, dec));
        ui->txtBolliFattureEs->setText(testoImporto(dati->bolloFatturaEsente, dec));
        ui->txtImportoMinimoFattureEs->setText(testoImporto(dati->importoMinimoFattura, dec));
    }
    s.consegna.CaricamentoRecordInCorso = false;
    avvisi().cursoreAttesa(false);
    // After the first step whose limit is 0 the later steps are closed.
    for (int i = 0; i < ImportiFissi::Scaglioni; ++i)
        if (MyCcur(finoA(i)->Text()) == Valuta()) {
            // With limits 100, 200, 0 the scan stops at i = 2: steps 0 to 2 stay open, so the
            // scale can be extended, and those from 3 on are blanked and closed.
            chiudiDopo(i);
            break;
        }
    // Lowered only after chiudiDopo, whose blanking could otherwise mark the form as changed.
    m_caricamento = false;
    m_variato = false;
}

// Refuses a limit below the one before it: after 500, 499 is refused and 500 passes. Zero is
// handled first, as the end of the scale, because the comparison would reject it.
bool frmImportiFissi::validaFinoA(int i)
{
    const Valuta v = MyCcur(finoA(i)->Text());
    if (v == Valuta()) {
        // The amount goes with its limit, but the boxes of this step stay open so that a limit can
        // be typed again.
        importo(i)->setText(QString());
        chiudiDopo(i);
        return true;
    }
    if (i > 0 && v < MyCcur(finoA(i - 1)->Text())) {
        avvisi().beep();
        mostraAvviso(QStringLiteral("Valore inferiore al precedente!"), windowTitle());
        return false;
    }
    return true;
}

bool frmImportiFissi::validaPerMille(QLineEdit *campo)
{
    QString t = campo->text();
    bool errore = false;
    VerificaPercentuale(t, errore);
    campo->setText(t);
    const double v = NumNullToZero(t);
    // Both ends are allowed: 100 and -100 pass, 100.01 does not.
    if (!errore && v <= 100 && v >= -100)
        return true;
    avvisi().beep();
    mostraAvviso(QStringLiteral("Valore errato."), windowTitle());
    return false;
}

bool frmImportiFissi::Salva_Record()
{
    ImportiFissi::Dati d;
    for (int i = 0; i < ImportiFissi::Scaglioni; ++i) {
        d.finoA[i] = MyCcur(finoA(i)->Text());
        d.importo[i] = MyCcur(importo(i)->Text());
    }
    d.bolloTrattaItaliana = NumNullToZero(ui->txtPercBolliTrattaIt->text());
    d.bolloTrattaEstera = NumNullToZero(ui->txtPercBolliTrattaEs->text());
    d.arrotondamentoTratta = MyCcur(ui->txtArrotBolliTr->Text());
    d.minimoTratta = MyCcur(ui->txtValoreMinBolliTr->Text());
    d.bolloFatturaEsente = MyCcur(ui->txtBolliFattureEs->Text());
    d.importoMinimoFattura = MyCcur(ui->txtImportoMinimoFattureEs->Text());
    // On failure m_variato keeps its value, so edits still count as unsaved when the window
    // closes.
    if (m_motore.salva(d, TokenFinestra(this, Sessione::corrente().database())) != ImportiFissi::Esito::Salvato)
        return false;
    MessaggioBarraStato(QStringLiteral(" Pronto"));
    m_variato = false;
    return true;
}

bool frmImportiFissi::Salva()
{
    return Verifica_campi_obbligatori() && Salva_Record();
}

void frmImportiFissi::closeEvent(QCloseEvent *e)
{
    // The active field is validated before the save; if either fails, the lambda returns false and
    // nothing more is written.
    chiusuraConSalvataggio(e, m_variato, windowTitle(), [this] { return m_campi->validaCampoAttivo() && Salva(); });
    if (!e->isAccepted())
        return;
    MessaggioBarraStato(QStringLiteral(" Pronto"));
    e->accept();
}
