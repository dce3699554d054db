#include "lookup/frmFiltro.h"

#include "lookup/ModRicerca.h"
#include "controls/ui/GestoreCampi.h"
#include "core/ui/ControlliForm.h"
#include "lookup/ui/ControlliRicerca.h"
#include "core/ui/FinestreCollegate.h"
#include "lookup/ui/clsRicerca.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

frmFiltro::frmFiltro(clsRicerca &ricerca, const ParametriConnessione &NomeDB, QWidget *parent)
    : QDialog(parent)
    , m_ricerca(ricerca)
    , m_db(NomeDB)
{
    setObjectName(QStringLiteral("frmFiltro"));
    setWindowTitle(QStringLiteral("Filtri articoli"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    auto *g = new QGridLayout;
    int riga = 0;
    const auto campo =
        [&](QLineEdit *&e, const char *nome, const QString &etichetta, int lunghezza, QLabel **lbl = nullptr) {
            e = new QLineEdit(this);
            e->setObjectName(QString::fromLatin1(nome));
            e->setMaxLength(lunghezza);
            auto *l = new QLabel(etichetta, this);
            l->setBuddy(e);
            if (lbl)
                *lbl = l;
            g->addWidget(l, riga, 0);
            g->addWidget(e, riga, 1);
            ++riga;
        };
    campo(txtCodiceArticolo, "txtCodiceArticolo", QStringLiteral("Codice"), 23);
    campo(txtDescrizioneArticolo, "txtDescrizioneArticolo", QStringLiteral("Descrizione"), 30);
    campo(txtCodiceGruppo, "txtCodiceGruppo", QStringLiteral("Gruppo"), 2);
    campo(txtCodiceSottogruppo, "txtCodiceSottogruppo", QStringLiteral("Sottogruppo"), 3);
    campo(txtCodiceLinea, "txtCodiceLinea", QStringLiteral("Linea prod."), 30);
    campo(txtCodiceFornitore, "txtCodiceFornitore", QStringLiteral("Fornitore"), 6);
    campo(txtLibero1, "txtLibero1", QStringLiteral("Libero 1"), 50, &lblLibero1);
    campo(txtLibero2, "txtLibero2", QStringLiteral("Libero 2"), 50, &lblLibero2);
    lblLibero1->setObjectName(QStringLiteral("lblLibero1"));
    lblLibero2->setObjectName(QStringLiteral("lblLibero2"));
    lblLibero1->installEventFilter(this);
    lblLibero2->installEventFilter(this);
    lblLibero1->setToolTip(QStringLiteral("Doppio click per cambiare il titolo"));
    lblLibero2->setToolTip(lblLibero1->toolTip());
    campo(txtCodiceListino, "txtCodiceListino", QStringLiteral("Mostra prezzi listino"), 2);
    for (auto *e : {txtCodiceGruppo, txtCodiceSottogruppo, txtCodiceFornitore, txtCodiceListino})
        e->setMaximumWidth(90);
    chkIncludiObsoleti = new QCheckBox(QStringLiteral("Includi articoli obsoleti"), this);
    chkIncludiObsoleti->setObjectName(QStringLiteral("chkIncludiObsoleti"));
    chkMostraGiacenza = new QCheckBox(QStringLiteral("Mostra esistenza globale"), this);
    chkMostraGiacenza->setObjectName(QStringLiteral("chkMostraGiacenza"));
    g->addWidget(chkIncludiObsoleti, riga++, 1);
    g->addWidget(chkMostraGiacenza, riga++, 1);

    auto *ok = new QPushButton(QStringLiteral("&OK"), this);
    ok->setObjectName(QStringLiteral("cmdOk"));
    ok->setAutoDefault(false);
    cmdIncludiNonCodificati = new QPushButton(QStringLiteral("&Includi art. non codificati"), this);
    cmdIncludiNonCodificati->setObjectName(QStringLiteral("cmdIncludiNonCodificati"));
    cmdIncludiNonCodificati->setAutoDefault(false);
    cmdIncludiNonCodificati->setVisible(false);
    connect(ok, &QPushButton::clicked, this, [this] { conferma(false); });
    connect(cmdIncludiNonCodificati, &QPushButton::clicked, this, [this] { conferma(true); });
    auto *pulsanti = new QHBoxLayout;
    pulsanti->addStretch();
    pulsanti->addWidget(cmdIncludiNonCodificati);
    pulsanti->addWidget(ok);

    lblMessaggi = new QLabel(this);
    lblMessaggi->setObjectName(QStringLiteral("lblMessaggi"));
    lblMessaggi->setFrameShape(QFrame::StyledPanel);
    auto *v = new QVBoxLayout(this);
    v->addLayout(g);
    v->addLayout(pulsanti);
    v->addWidget(lblMessaggi);

    auto *campi = new GestoreCampi(this);
    const auto suggerimento = [this, campi](QWidget *campo, const QString &testo) {
        campi->aggiungi(campo,
                        qobject_cast<QLineEdit *>(campo) ? GestoreCampi::Aspetto::Campo
                                                         : GestoreCampi::Aspetto::Proprio);
        campi->alFocus(campo, [this, testo] { lblMessaggi->setText(testo); });
    };
    suggerimento(txtCodiceArticolo, QStringLiteral(" Ricerca per codice"));
    suggerimento(txtDescrizioneArticolo, QStringLiteral(" Ricerca per descrizione"));
    suggerimento(txtCodiceGruppo, QStringLiteral(" Ricerca per gruppo"));
    suggerimento(txtCodiceSottogruppo, QStringLiteral(" Ricerca per sottogruppo merc."));
    suggerimento(txtCodiceLinea, QStringLiteral(" Ricerca per linea prodotto"));
    suggerimento(txtCodiceFornitore, QStringLiteral(" Ricerca per fornitore"));
    suggerimento(txtLibero1, QStringLiteral(" Ricerca per campo libero 1"));
    suggerimento(txtLibero2, QStringLiteral(" Ricerca per campo libero 2"));
    suggerimento(chkIncludiObsoleti, QStringLiteral(" Includere nella ricerca codici obsoleti"));
    suggerimento(txtCodiceListino, QString());
    txtCodiceFornitore->installEventFilter(this);
    txtCodiceListino->installEventFilter(this);
    campi->validazione(txtCodiceFornitore, [this] {
        if (m_ricercaInCorso)
            return true;
        const QString t = txtCodiceFornitore->text();
        if (Ricerche::contieneNonCifre(t)) {
            cercaFornitore();
            return true;
        }
        const Valuta v = CurNullToZero(t);
        if (!v.zero())
            txtCodiceFornitore->setText(QStringLiteral("%1").arg(v.grezzo() / Valuta::Scala, 6, 10, QLatin1Char('0')));
        return true;
    });

    // The labels of the fields that open a lookup with F4 look like links.
    for (auto *l : findChildren<QLabel *>())
        if (l->buddy() == txtCodiceFornitore || l->buddy() == txtCodiceListino)
            l->setProperty("collegamento", true);
    ImpostaControlliForm(this, 315);
    leggiDidascalie();
    setMinimumWidth(460);
    adjustSize();
    CentraForm(this);
}

QString frmFiltro::nomeDidascalia(int n) const
{
    return TestoDopoFreccia(windowTitle()) + QStringLiteral(" Libero") + QString::number(n);
}

void frmFiltro::leggiDidascalie()
{
    m_titoloCaricato = windowTitle();
    if (!m_ricerca.DBConnetti(m_db))
        return;
    lblLibero1->setText(m_ricerca.GetRiferimentoStandard(nomeDidascalia(1), lblLibero1->text()));
    lblLibero2->setText(m_ricerca.GetRiferimentoStandard(nomeDidascalia(2), lblLibero2->text()));
    m_ricerca.DBDisconnetti();
}

void frmFiltro::scriviDidascalie()
{
    if (!m_ricerca.DBConnetti(m_db))
        return;
    (void) m_ricerca.SetRiferimentoStandard(nomeDidascalia(1), lblLibero1->text());
    (void) m_ricerca.SetRiferimentoStandard(nomeDidascalia(2), lblLibero2->text());
    m_ricerca.DBDisconnetti();
}

void frmFiltro::setFiltroIniziale(const QString &testo)
{
    txtCodiceArticolo->setText(testo);
}
void frmFiltro::setCodiceListinoProposto(const QString &testo)
{
    txtCodiceListino->setText(testo);
}

void frmFiltro::impostaOpzioni(int mostraGiacenza, int includiObsoleti)
{
    chkMostraGiacenza->setChecked(mostraGiacenza != 0);
    chkIncludiObsoleti->setChecked(includiObsoleti != 0);
}

void frmFiltro::mostraNonCodificati(bool si)
{
    cmdIncludiNonCodificati->setVisible(si);
}

void frmFiltro::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    txtCodiceArticolo->setFocus();
}

void frmFiltro::conferma(bool nonCodificati)
{
    m_valori.AncheNonCodificatiFin = nonCodificati;
    m_valori.CodiceFin = txtCodiceArticolo->text().trimmed();
    m_valori.DescrizioneFin = txtDescrizioneArticolo->text().trimmed();
    m_valori.GruppoFin = txtCodiceGruppo->text().trimmed();
    m_valori.SottogruppoFin = txtCodiceSottogruppo->text().trimmed();
    m_valori.FornitoreFin = txtCodiceFornitore->text().trimmed();
    m_valori.CodiceLineaFin = txtCodiceLinea->text().trimmed();
    m_valori.IncludiObsoleti = chkIncludiObsoleti->isChecked() ? 1 : 0;
    m_valori.MostraGiacenza = chkMostraGiacenza->isChecked() ? 1 : 0;
    m_valori.CodiceListino = txtCodiceListino->text().trimmed();
    m_valori.Libero1Fin = txtLibero1->text().trimmed();
    m_valori.Libero2Fin = txtLibero2->text().trimmed();
    accept();
}

void frmFiltro::done(int r)
{
    // Captions are written back at every closing, under the caption the window has now.
    scriviDidascalie();
    QDialog::done(r);
}

void frmFiltro::cercaFornitore()
{
    m_ricercaInCorso = true;
    txtCodiceFornitore->setText(m_ricerca.F4CliFor(txtCodiceFornitore->text(), m_db, QStringLiteral("F")));
    m_ricercaInCorso = false;
}

void frmFiltro::cercaListino()
{
    m_ricercaInCorso = true;
    txtCodiceListino->setText(m_ricerca.F4Listini(txtCodiceListino->text(), m_db, {}));
    m_ricercaInCorso = false;
}

bool frmFiltro::eventFilter(QObject *o, QEvent *e)
{
    if (e->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(e);
        if (k->key() == Qt::Key_F4 && !(k->modifiers() & Qt::ShiftModifier)) {
            if (o == txtCodiceFornitore) {
                cercaFornitore();
                return true;
            }
            if (o == txtCodiceListino) {
                cercaListino();
                return true;
            }
        }
    } else if (e->type() == QEvent::MouseButtonDblClick && (o == lblLibero1 || o == lblLibero2)) {
        RinominaCampoLibero(this, static_cast<QLabel *>(o));
        return true;
    }
    return QDialog::eventFilter(o, e);
}

void frmFiltro::keyPressEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        conferma(false);
        return;
    }
    if (e->key() == Qt::Key_Escape)
        return;
    QDialog::keyPressEvent(e);
}
