/*
 * Collects the conditions of an item search and keeps them in m_valori once one of two buttons
 * confirms, the second of which also asks for uncoded items. Supplier and price list can be filled
 * by an F4 lookup, during which m_ricercaInCorso holds back the supplier check. The captions of
 * the two free fields are read from the settings when the window is built, can be renamed by
 * double click, and are written back in done. Reading and writing build their key from the window
 * title.
 */
#include "lookup/frmFiltro.h"

#include "lookup/ModRicerca.h"
#include "controls/ui/GestoreCampi.h"
#include "core/ui/ControlliForm.h"
#include "lookup/ui/ControlliRicerca.h"
#include "core/ui/FinestreCollegate.h"
#include "lookup/ui/clsRicerca.h"
#include "ui_frmFiltro.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

frmFiltro::frmFiltro(clsRicerca &ricerca, const ParametriConnessione &NomeDB, QWidget *parent)
    : FinestraFiltro(parent)
    , ui(std::make_unique<Ui::frmFiltro>())
    , m_ricerca(ricerca)
    , m_db(NomeDB)
{
    ui->setupUi(this);
    // A QLabel has no signal for a double click, so eventFilter catches it to rename the caption.
    ui->lblLibero1->installEventFilter(this);
    ui->lblLibero2->installEventFilter(this);
    connect(ui->cmdOk, &QPushButton::clicked, this, [this] { conferma(false); });
    connect(ui->cmdIncludiNonCodificati, &QPushButton::clicked, this, [this] { conferma(true); });

    suggerimento(ui->txtCodiceArticolo, QStringLiteral(" Ricerca per codice"));
    suggerimento(ui->txtDescrizioneArticolo, QStringLiteral(" Ricerca per descrizione"));
    suggerimento(ui->txtCodiceGruppo, QStringLiteral(" Ricerca per gruppo"));
    suggerimento(ui->txtCodiceSottogruppo, QStringLiteral(" Ricerca per sottogruppo merc."));
    suggerimento(ui->txtCodiceLinea, QStringLiteral(" Ricerca per linea prodotto"));
    suggerimento(ui->txtCodiceFornitore, QStringLiteral(" Ricerca per fornitore"));
    suggerimento(ui->txtLibero1, QStringLiteral(" Ricerca per campo libero 1"));
    suggerimento(ui->txtLibero2, QStringLiteral(" Ricerca per campo libero 2"));
    suggerimento(ui->chkIncludiObsoleti, QStringLiteral(" Includere nella ricerca codici obsoleti"));
    suggerimento(ui->txtCodiceListino, QString());
    ui->txtCodiceFornitore->installEventFilter(this);
    ui->txtCodiceListino->installEventFilter(this);
    // Letters start a supplier lookup and a number is padded to six digits, so 12 becomes 000012.
    // Zero is left as typed, which keeps an unused field from becoming 000000. The check passes in
    // every case and does not hold the focus.
    campi().validazione(ui->txtCodiceFornitore, [this] {
        if (m_ricercaInCorso)
            return true;
        const QString t = ui->txtCodiceFornitore->text();
        if (Ricerche::contieneNonCifre(t)) {
            cercaFornitore();
            return true;
        }
        const Valuta v = CurNullToZero(t);
        if (!v.zero())
            ui->txtCodiceFornitore->setText(
                QStringLiteral("%1").arg(v.grezzo() / Valuta::Scala, 6, 10, QLatin1Char('0')));
        return true;
    });

    // The labels of the fields that open a lookup with F4 look like links.
    for (auto *l : findChildren<QLabel *>())
        if (l->buddy() == ui->txtCodiceFornitore || l->buddy() == ui->txtCodiceListino)
            l->setProperty("collegamento", true);
    // This has to follow setupUi, which creates the labels that receive the captions.
    leggiDidascalie();
    completa();
}

frmFiltro::~frmFiltro() = default;

// The key under which a caption is stored: a part of the window title followed by " Libero" and
// the number, so for 1 it ends in " Libero1". Since the title is read at each call, retitling the
// window changes which captions are meant.
QString frmFiltro::nomeDidascalia(int n) const
{
    return TestoDopoFreccia(windowTitle()) + QStringLiteral(" Libero") + QString::number(n);
}

void frmFiltro::leggiDidascalie()
{
    m_titoloCaricato = windowTitle();
    // Without a connection the labels keep the text they have from the form and the window remains
    // usable.
    if (!m_ricerca.DBConnetti(m_db))
        return;
    ui->lblLibero1->setText(m_ricerca.GetRiferimentoStandard(nomeDidascalia(1), ui->lblLibero1->text()));
    ui->lblLibero2->setText(m_ricerca.GetRiferimentoStandard(nomeDidascalia(2), ui->lblLibero2->text()));
    m_ricerca.DBDisconnetti();
}

void frmFiltro::scriviDidascalie()
{
    // The results of the two writes are dropped and a missing connection just returns, so a
    // caption that cannot be saved does not stop the window from closing.
    if (!m_ricerca.DBConnetti(m_db))
        return;
    (void) m_ricerca.SetRiferimentoStandard(nomeDidascalia(1), ui->lblLibero1->text());
    (void) m_ricerca.SetRiferimentoStandard(nomeDidascalia(2), ui->lblLibero2->text());
    m_ricerca.DBDisconnetti();
}

void frmFiltro::setFiltroIniziale(const QString &testo)
{
    ui->txtCodiceArticolo->setText(testo);
}
void frmFiltro::setCodiceListinoProposto(const QString &testo)
{
    ui->txtCodiceListino->setText(testo);
}

// Any value other than 0 ticks the box; conferma gives the state back as 1 or 0.
void frmFiltro::impostaOpzioni(int mostraGiacenza, int includiObsoleti)
{
    ui->chkMostraGiacenza->setChecked(mostraGiacenza != 0);
    ui->chkIncludiObsoleti->setChecked(includiObsoleti != 0);
}

// Only this button confirms with uncoded items, so while it is hidden a confirmation stores false
// in AncheNonCodificatiFin.
void frmFiltro::mostraNonCodificati(bool si)
{
    ui->cmdIncludiNonCodificati->setVisible(si);
}

void frmFiltro::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    // Every showing starts from the item code, wherever the focus was when the window was last
    // closed.
    ui->txtCodiceArticolo->setFocus();
}

// The sole place that changes m_valori. Texts are trimmed on the way, so a field holding only
// spaces counts as empty, and accept then leads to done, where the captions are saved.
void frmFiltro::conferma(bool nonCodificati)
{
    m_valori.AncheNonCodificatiFin = nonCodificati;
    m_valori.CodiceFin = ui->txtCodiceArticolo->text().trimmed();
    m_valori.DescrizioneFin = ui->txtDescrizioneArticolo->text().trimmed();
    m_valori.GruppoFin = ui->txtCodiceGruppo->text().trimmed();
    m_valori.SottogruppoFin = ui->txtCodiceSottogruppo->text().trimmed();
    m_valori.FornitoreFin = ui->txtCodiceFornitore->text().trimmed();
    m_valori.CodiceLineaFin = ui->txtCodiceLinea->text().trimmed();
    m_valori.IncludiObsoleti = ui->chkIncludiObsoleti->isChecked() ? 1 : 0;
    m_valori.MostraGiacenza = ui->chkMostraGiacenza->isChecked() ? 1 : 0;
    m_valori.CodiceListino = ui->txtCodiceListino->text().trimmed();
    m_valori.Libero1Fin = ui->txtLibero1->text().trimmed();
    m_valori.Libero2Fin = ui->txtLibero2->text().trimmed();
    accept();
}

// QDialog sends both accept and reject through here, so a renamed caption is kept even when the
// filter itself is cancelled.
void frmFiltro::done(int r)
{
    // Captions are written back at every closing, under the caption the window has now.
    scriviDidascalie();
    QDialog::done(r);
}

void frmFiltro::cercaFornitore()
{
    // The field may be validated while the lookup runs; the flag makes that validation return at
    // once instead of opening another lookup.
    m_ricercaInCorso = true;
    ui->txtCodiceFornitore->setText(m_ricerca.F4CliFor(ui->txtCodiceFornitore->text(), m_db, QStringLiteral("F")));
    m_ricercaInCorso = false;
}

void frmFiltro::cercaListino()
{
    // The price list has no check of its own, but the flag is shared: it keeps the supplier field
    // from starting its lookup during this one.
    m_ricercaInCorso = true;
    ui->txtCodiceListino->setText(m_ricerca.F4Listini(ui->txtCodiceListino->text(), m_db, {}));
    m_ricercaInCorso = false;
}

bool frmFiltro::eventFilter(QObject *o, QEvent *e)
{
    if (e->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(e);
        // Shift+F4 is let through, so only the plain key opens a lookup, and only from the two
        // fields tested below.
        if (k->key() == Qt::Key_F4 && !(k->modifiers() & Qt::ShiftModifier)) {
            if (o == ui->txtCodiceFornitore) {
                cercaFornitore();
                return true;
            }
            if (o == ui->txtCodiceListino) {
                cercaListino();
                return true;
            }
        }
    } else if (e->type() == QEvent::MouseButtonDblClick && (o == ui->lblLibero1 || o == ui->lblLibero2)) {
        // The cast holds because the condition above admits just the two labels. Whatever text the
        // label ends up with is what scriviDidascalie stores at closing.
        RinominaCampoLibero(this, static_cast<QLabel *>(o));
        return true;
    }
    return QDialog::eventFilter(o, e);
}
