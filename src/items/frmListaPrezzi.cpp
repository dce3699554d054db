/*
 * Lists the known prices of an item for a customer or supplier and writes the chosen one into the
 * caller's row. The caller sets objFormPadre and ListinoRicaricoStandard, then calls
 * CaricaListaPrezzi, which fills m_linee and the grid in the same order. Ok uses the selected
 * row's number as an index into m_linee, so the two must stay aligned.
 */
#include "items/frmListaPrezzi.h"
#include "ui_frmListaPrezzi.h"

#include "controls/ui/GestoreCampi.h"
#include "core/Avvisi.h"
#include "core/Formattazione.h"
#include "core/Sessione.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTableWidget>

frmListaPrezzi::frmListaPrezzi(QWidget *parent)
    : DialogoBase(parent)
    , ui(std::make_unique<Ui::frmListaPrezzi>())
    , m_scelta(Sessione::corrente().database())
{
    ui->setupUi(this);
    for (QLineEdit *e : {ui->txtCodiceArticolo, ui->txtDescrizioneArticolo})
        e->setEnabled(false);
    // An auto-default button would take Enter for itself in a dialog; here Enter confirms the
    // selected price.
    ui->mnuOk->setAutoDefault(false);
    ui->mnuChiudi->setAutoDefault(false);
    ui->txtRicarico->setMaxLength(6);
    ui->vsPrezzi->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    ui->vsPrezzi->setColumnWidth(0, 55);
    ui->vsPrezzi->setColumnWidth(3, 40);
    m_campi->aggiungi(ui->txtRicarico, GestoreCampi::Aspetto::Decimali2);
    // A blank mark-up counts as zero, and both limits are allowed: -100 and 100 pass, 101 is
    // refused, as is text that is not a number.
    m_campi->validazione(ui->txtRicarico, [this] {
        const QString t = ui->txtRicarico->text().trimmed();
        const auto v = t.isEmpty() ? std::optional<Valuta>(Valuta{}) : Valuta::daTesto(t);
        if (v && *v >= Valuta::daIntero(-100) && *v <= Valuta::daIntero(100))
            return true;
        avvisi().beep();
        mostraAvviso(QStringLiteral("Valore errato."), windowTitle());
        return false;
    });
    suEsc([this] { Chiudi(); });
    suInvio([this] { Ok(); });
    // The active field is checked before confirming, because Ok itself does not repeat the range
    // test and takes unreadable text as zero.
    connect(ui->mnuOk, &QPushButton::clicked, this, [this] {
        if (m_campi->validaCampoAttivo())
            Ok();
    });
    connect(ui->mnuChiudi, &QPushButton::clicked, this, [this] { Chiudi(); });
    connect(ui->vsPrezzi, &QTableWidget::cellDoubleClicked, this, [this] { Ok(); });
}

frmListaPrezzi::~frmListaPrezzi() = default;

void frmListaPrezzi::CaricaListaPrezzi(const QString &articolo, const QString &tipoCliFor, const QString &codiceCliFor)
{
    avvisi().cursoreAttesa(true);
    m_linee = m_scelta.linee(articolo, tipoCliFor, codiceCliFor, !ListinoRicaricoStandard.isEmpty());
    ui->vsPrezzi->setRowCount(0);
    bool listini = false;
    for (int i = 0; i < m_linee.size(); ++i) {
        const auto &l = m_linee.at(i);
        // One list price anywhere among the lines is enough to leave the choice open at the end.
        listini = listini || l.archivio == QLatin1String("Prezzi di listino");
        ui->vsPrezzi->insertRow(i);
        const QStringList
            celle{l.codice, l.descrizione, l.archivio, l.simboloValuta, m_scelta.testoPrezzo(l), l.sconto1, l.sconto2};
        for (int c = 0; c < celle.size(); ++c) {
            auto *item = new QTableWidgetItem(celle.at(c));
            // Code and currency symbol are centred, price and discounts go to the right, the two
            // texts to the left.
            item->setTextAlignment(c == 0 || c == 3 ? Qt::AlignCenter
                                   : c >= 4         ? Qt::AlignRight | Qt::AlignVCenter
                                                    : Qt::AlignLeft | Qt::AlignVCenter);
            ui->vsPrezzi->setItem(i, c, item);
        }
    }
    // With list prices nothing is preselected; otherwise the last line is.
    ui->vsPrezzi->clearSelection();
    // With four lines and no list price, row 3 is selected, so Enter alone confirms the last line.
    if (!listini && !m_linee.isEmpty())
        ui->vsPrezzi->selectRow(int(m_linee.size()) - 1);
    avvisi().cursoreAttesa(false);
}

void frmListaPrezzi::Ok()
{
    const auto scelte = ui->vsPrezzi->selectionModel()->selectedRows();
    if (scelte.isEmpty()) {
        mostraAvviso(QStringLiteral("Selezionare un prezzo."), windowTitle());
        return;
    }
    const auto &l = m_linee.at(scelte.first().row());
    const QString t = ui->txtRicarico->text().trimmed();
    const Valuta ricarico = t.isEmpty() ? Valuta{} : Valuta::daTesto(t).value_or(Valuta{});
    // A price of a list in another currency reaches the row converted to the account currency.
    const Valuta prezzo = m_scelta.prezzoScelto(l, ricarico);
    // The QPointer turns null if the caller's window is destroyed; the dialog then closes without
    // writing anything.
    if (objFormPadre) {
        // The caller's price field may be a numeric box: written through its text property.
        const auto scrivi = [this](const char *nome, const QString &testo) {
            // A caller lacking one of the three fields is accepted: that value is skipped and the
            // others are still written.
            if (auto *c = objFormPadre->findChild<QWidget *>(QString::fromLatin1(nome)))
                c->setProperty("text", testo);
        };
        // The price takes the account currency's price decimals, with a negative setting treated
        // as none. The discounts are passed on as they stand in the line.
        scrivi("txtPrezzoUnitario",
               FormattaMaschera(prezzo,
                                MascheraDecimali(qMax(0, Sessione::corrente().azienda.DecimaliPrezziValutaConto))));
        scrivi("txt1Sconto", l.sconto1);
        scrivi("txt2Sconto", l.sconto2);
    }
    accept();
}
