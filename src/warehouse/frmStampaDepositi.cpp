#include "warehouse/frmStampaDepositi.h"
#include "ui_frmStampaDepositi.h"

#include "controls/ui/GestoreCampi.h"
#include "core/Avvisi.h"
#include "core/Sessione.h"
#include "core/ui/ControlliForm.h"
#include "core/ui/RegistroFinestre.h"
#include "lookup/ui/RicercaDaCampo.h"
#include "lookup/ui/clsRicerca.h"
#include "warehouse/Depositi.h"
#include "warehouse/StampeMagazzino.h"

#include <QApplication>
#include <QKeyEvent>

#include <algorithm>

frmStampaDepositi::frmStampaDepositi(QWidget *parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::frmStampaDepositi>())
    , m_depositi(std::make_unique<Depositi>(Sessione::corrente().database()))
    , m_campi(new GestoreCampi(this))
{
    ui->setupUi(this);
    const QList<std::pair<QLineEdit *, QLineEdit *>> campi = {{ui->txtDaDeposito, ui->txtDesDaDeposito},
                                                              {ui->txtADeposito, ui->txtDesADeposito}};
    for (const auto &[codice, descrizione] : campi) {
        m_campi->aggiungi(codice, GestoreCampi::Aspetto::SalvaValore);
        m_campi->validazione(codice, [this, c = codice, d = descrizione] { return validaDeposito(c, d); });
        CollegaF4(*m_campi, codice, [](clsRicerca &r, const QString &testo) {
            return r.F4Depositi(testo, Sessione::corrente().database().parametri());
        });
        codice->installEventFilter(this);
    }
    m_campi->tastiFinestra([this](QKeyEvent *e) {
        if (e->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
            return false;
        if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
            comandoStampa();
            return true;
        }
        if (e->key() == Qt::Key_Escape) {
            close();
            return true;
        }
        return false;
    });
    connect(ui->mnuStampa, &QAction::triggered, this, [this] { comandoStampa(); });
    connect(ui->mnuEsci, &QAction::triggered, this, &QDialog::close);
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *ora) {
        if (ora && isAncestorOf(ora))
            ui->lblStato->setText(ora->statusTip());
    });
    setWindowTitle(StampeMagazzino::TitoloDepositi);
}

frmStampaDepositi::~frmStampaDepositi()
{
    // Deleting a shown window moves the focus from inside the base destructor: the focus handler
    // must not reach this window's members by then.
    disconnect(qApp, nullptr, this, nullptr);
}

bool frmStampaDepositi::eventFilter(QObject *o, QEvent *e)
{
    if (e->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(e);
        if (k->key() == Qt::Key_F3 && !(k->modifiers() & Qt::ShiftModifier)) {
            RegistroFinestre::eseguiComando(QStringLiteral("mnuDepositi"));
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

bool frmStampaDepositi::validaDeposito(QLineEdit *codice, QLineEdit *descrizione)
{
    const QString testo = codice->text().trimmed();
    if (testo.isEmpty()) {
        codice->clear();
        descrizione->clear();
        return true;
    }
    const QString k = Depositi::formattaCodice(testo);
    if (std::any_of(testo.begin(), testo.end(), [](QChar c) { return c < QLatin1Char('0') || c > QLatin1Char('9'); })) {
        // Not digits: the lookup, which validates its answer.
        ApriRicercaDaCampo(
            codice,
            [](clsRicerca &r, const QString &t) { return r.F4Depositi(t, Sessione::corrente().database().parametri()); },
            [this, codice] { (void) m_campi->valida(codice); });
        return true;
    }
    codice->setText(k);
    if (k.isEmpty()) {
        descrizione->clear();
        return true;
    }
    const auto d = m_depositi->descrizione(k);
    if (!d) {
        avvisi().beep();
        mostraAvviso(QStringLiteral("Codice deposito non in archivio."), windowTitle());
        return false;
    }
    descrizione->setText(*d);
    return true;
}

void frmStampaDepositi::comandoStampa()
{
    if (!m_campi->validaCampoAttivo())
        return;
    Stampa();
}

bool frmStampaDepositi::Stampa()
{
    return StampeMagazzino::stampaDepositi(*m_depositi,
                                           ui->txtDaDeposito->text().trimmed(),
                                           ui->txtADeposito->text().trimmed(),
                                           ui->txtDesDaDeposito->text(),
                                           ui->txtDesADeposito->text(),
                                           this);
}
