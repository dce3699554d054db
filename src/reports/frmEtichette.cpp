/*
 * Shows one of two label tables in an editable grid and starts an external program to print them.
 * m_tipo selects the table, its columns and the layout setting. Edits go cell by cell to the
 * database through Etichette, and Aggiorna then reloads the grid; m_righe keeps the loaded text,
 * row for row with the grid, to find record IDs and undo refused edits. m_caricamento must be set
 * while code changes cells, or itemChanged would pass for a user edit. Command and layout are read
 * from the settings at the start and written back on closing.
 */
#include "reports/frmEtichette.h"
#include "ui_frmEtichette.h"

#include "controls/ui/FinestraMdi.h"
#include "controls/ui/GestoreCampi.h"
#include "core/Avvisi.h"
#include "core/Impostazioni.h"
#include "core/Sessione.h"
#include "core/db/DatabaseAzienda.h"
#include "core/ui/EscChiude.h"
#include "core/ui/Finestre.h"
#include "core/ui/StrumentiFinestra.h"
#include "reports/Etichette.h"
#include "reports/ui/CampiEtichette.h"
#include "reports/frmDatiEtichetteArt.h"
#include "reports/frmDatiEtichetteCli.h"
#include "reports/frmParametriEtichette.h"

#include <QAction>
#include <QCloseEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QTimer>
#include <QToolBar>

frmEtichette::frmEtichette(QWidget *parent)
    : QWidget(parent)
    , ui(std::make_unique<Ui::frmEtichette>())
    , m_campi(new GestoreCampi(this))
{
    auto *contenuto = new QWidget;
    ui->setupUi(contenuto);
    m_barra = preparaFinestraMdi(this, QStringLiteral("frmEtichette"), QStringLiteral("Dati per etichette"), contenuto);
    struct Def
    {
        const char *nome, *testo, *icona;
    };
    // The first text is both the action name and the command that Esegui_Comando_Form compares, so
    // the two places must change together; a name without a branch there does nothing.
    const Def def[] = {{"mnuCarica", "&Carica", "document-open"},
                       {"mnuAzzera", "A&zzera", "edit-clear"},
                       {"mnuAggiungi", "A&ggiungi", "list-add"},
                       {"mnuElimina", "E&limina", "list-remove"},
                       {"mnuElabora", "Elabo&ra", "document-print"},
                       {"mnuImposta", "&Imposta", "preferences-system"},
                       {"mnuChiudi", "C&hiudi", "application-exit"}};
    QList<QAction *> strumenti;
    for (const Def &d : def) {
        QAction *a = aggiungiStrumento(m_barra, d.nome, QString::fromUtf8(d.testo), d.icona);
        const QString nome = QString::fromLatin1(d.nome);
        collegaStrumento(this, a, {}, [this, nome] { Esegui_Comando_Form(nome); });
        strumenti << a;
    }
    registraStrumenti(this, strumenti);
    escChiude(this, [this] { Chiudi(); });
    m_campi->aggiungi(ui->cmbTipoStampa, GestoreCampi::Aspetto::Proprio);
    m_campi->aggiungi(ui->chkInviaStampante, GestoreCampi::Aspetto::Proprio);
    Init_Controlli();
    Init_Griglie();
    // activated comes from the user's choice, not from setCurrentIndex, so Init_Controlli can
    // reset the box without running cambiaTipo.
    connect(ui->cmbTipoStampa, &QComboBox::activated, this, [this](int i) { cambiaTipo(i); });
    connect(ui->vsGriglia, &QTableWidget::itemChanged, this, [this](QTableWidgetItem *i) { cellaModificata(i); });
    PosizionaFormMDI(this);
}

frmEtichette::~frmEtichette() = default;

// Resets the window to item labels with the stored command, layout and printer choice. m_tipo is
// set first because the key of the layout setting depends on it.
void frmEtichette::Init_Controlli()
{
    DatabaseAzienda &db = CampiEtichette::database();
    m_tipo = Etichette::Articoli;
    ComandoEtichette = LeggiRiferimentoMemo(db, ImpostazioniEtichette::Comando, QString());
    ParametroEtichette = LeggiRiferimentoMemo(db, ImpostazioniEtichette::parametro(m_tipo), QString());
    // A stored "1" gives 1 and ticks the box; "0", an empty text or one that is not a number gives
    // 0 and clears it.
    ui->chkInviaStampante->setChecked(
        LeggiRiferimentoMemo(db, ImpostazioniEtichette::InviaStampante, QString()).trimmed().toInt() != 0);
    ui->cmbTipoStampa->clear();
    // The index of the box is handed to cambiaTipo as the type, so the order of these entries must
    // match the Etichette type values.
    ui->cmbTipoStampa->addItems({QStringLiteral("Etichette articoli"), QStringLiteral("Etichette clienti")});
    ui->cmbTipoStampa->setCurrentIndex(0);
}

void frmEtichette::Init_Griglie()
{
    QTableWidget *g = ui->vsGriglia;
    g->setSelectionBehavior(QAbstractItemView::SelectItems);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                       | QAbstractItemView::AnyKeyPressed);
    g->verticalHeader()->setVisible(false);
    g->setTabKeyNavigation(false);
}

// Choosing the type already shown does nothing. Otherwise the order matters: the old layout is
// written under the old m_tipo, then m_tipo changes, then the new layout and the grid are read
// with it.
void frmEtichette::cambiaTipo(int tipo)
{
    if (tipo == m_tipo)
        return;
    // The layout of the type left is kept before the other is read.
    (void) ScriviRiferimentoMemo(CampiEtichette::database(),
                                 ImpostazioniEtichette::parametro(m_tipo),
                                 ParametroEtichette);
    m_tipo = tipo;
    ParametroEtichette = LeggiRiferimentoMemo(CampiEtichette::database(),
                                              ImpostazioniEtichette::parametro(m_tipo),
                                              QString());
    Aggiorna();
}

void frmEtichette::Aggiorna()
{
    QTableWidget *g = ui->vsGriglia;
    const int riga = g->currentRow(), colonna = g->currentColumn();
    avvisi().cursoreAttesa(true);
    const QStringList colonne = Etichette::colonneGriglia(m_tipo);
    const auto righe = Etichette(CampiEtichette::database()).LocalizzaTuttiRecord(m_tipo);
    // Filling the cells emits itemChanged; the flag makes cellaModificata ignore it.
    m_caricamento = true;
    g->clear();
    g->setColumnCount(int(colonne.size()));
    g->setHorizontalHeaderLabels(colonne);
    // A read without a result becomes an empty list, so the grid and m_righe are both left with no
    // rows.
    m_righe = righe.value_or(QList<QStringList>());
    g->setRowCount(int(m_righe.size()));
    for (int r = 0; r < m_righe.size(); ++r)
        for (int c = 0; c < colonne.size(); ++c) {
            auto *item = new QTableWidgetItem(m_righe.at(r).value(c));
            // The ID is the database's.
            if (c == 0)
                item->setFlags(item->flags() & ~Qt::ItemIsEditable);
            g->setItem(r, c, item);
        }
    if (!m_righe.isEmpty())
        g->resizeColumnsToContents();
    m_caricamento = false;
    avvisi().cursoreAttesa(false);
    // The old position is restored where it still exists. With row 4 current and three rows left,
    // min(max(4, 0), 2) picks row 2, column 0; with no current row, -1 becomes 0.
    if (riga >= 0 && riga < g->rowCount() && colonna >= 0 && colonna < g->columnCount())
        g->setCurrentCell(riga, colonna);
    else if (g->rowCount() > 0)
        g->setCurrentCell(std::min(std::max(riga, 0), g->rowCount() - 1), 0);
}

// Checks an edited cell, saves it under its row's ID and queues a reload. The reload waits for the
// event loop because Aggiorna deletes the very item whose change is being handled.
void frmEtichette::cellaModificata(QTableWidgetItem *item)
{
    if (m_caricamento || !item)
        return;
    const int r = item->row(), c = item->column();
    if (r < 0 || r >= m_righe.size())
        return;
    const QString colonna = Etichette::colonneGriglia(m_tipo).value(c);
    const QString testo = item->text();
    // Warns and puts back the loaded text; without the flag, setText would emit itemChanged and
    // enter this method again.
    const auto rifiuta = [&](const QString &messaggio) {
        avvisi().beep();
        mostraAvviso(messaggio, windowTitle());
        m_caricamento = true;
        item->setText(m_righe.at(r).value(c));
        m_caricamento = false;
    };
    switch (Etichette::verificaCella(m_tipo, colonna, testo)) {
    case Etichette::Cella::DataNonValida:
        rifiuta(QStringLiteral("Inserire una data valida."));
        return;
    case Etichette::Cella::NumeroNonValido:
        rifiuta(QStringLiteral("Inserire un valore numerico valido."));
        return;
    case Etichette::Cella::ColonnaIgnota:
        rifiuta(QString());
        return;
    case Etichette::Cella::Valida:
        break;
    }
    QString id = m_righe.at(r).value(0);
    if (!Etichette(CampiEtichette::database()).SalvaCella(id, colonna, testo, m_tipo)) {
        m_caricamento = true;
        item->setText(m_righe.at(r).value(c));
        m_caricamento = false;
        return;
    }
    // Reloaded once the edit is over: the table shows what the database holds.
    QTimer::singleShot(0, this, [this] { Aggiorna(); });
}

void frmEtichette::AzzeraGriglia()
{
    avvisi().cursoreAttesa(true);
    // The table of the labels shown: emptying the item labels under the customers' would lose
    // a table the user never saw go.
    (void) Etichette(CampiEtichette::database()).Azzera(m_tipo);
    avvisi().cursoreAttesa(false);
    Aggiorna();
}

// Runs the command named by a toolbar action. Each one, closing included, is dropped when the
// active field does not validate.
void frmEtichette::Esegui_Comando_Form(const QString &comando)
{
    if (!m_campi->validaCampoAttivo())
        return;
    QTableWidget *g = ui->vsGriglia;
    if (comando == QLatin1String("mnuCarica")) {
        avvisi().cursoreAttesa(true);
        std::unique_ptr<QDialog> d;
        if (m_tipo == Etichette::Articoli)
            d = std::make_unique<frmDatiEtichetteArt>(this);
        else
            d = std::make_unique<frmDatiEtichetteCli>(this);
        avvisi().cursoreAttesa(false);
        d->exec();
        Aggiorna();
    } else if (comando == QLatin1String("mnuAzzera")) {
        AzzeraGriglia();
    } else if (comando == QLatin1String("mnuAggiungi")) {
        // An empty ID with an empty text in column 1, the first that can be edited, asks for a new
        // record; the cursor then goes to that column in the last row.
        QString id;
        if (Etichette(CampiEtichette::database())
                .SalvaCella(id, Etichette::colonneGriglia(m_tipo).value(1), QString(), m_tipo)) {
            Aggiorna();
            g->setCurrentCell(g->rowCount() - 1, 1);
        }
    } else if (comando == QLatin1String("mnuElimina")) {
        const int r = g->currentRow(), c = g->currentColumn();
        if (r < 0 || r >= m_righe.size())
            return;
        if (!Etichette(CampiEtichette::database()).EliminaRecord(m_righe.at(r).value(0), m_tipo))
            return;
        m_caricamento = true;
        g->removeRow(r);
        m_righe.removeAt(r);
        m_caricamento = false;
        // Deleting row 2 of five puts the cursor on the row that moved up to 2; after deleting the
        // last row, index r no longer exists and the cursor is not set here.
        if (r < g->rowCount())
            g->setCurrentCell(r, std::max(c, 0));
    } else if (comando == QLatin1String("mnuElabora")) {
        (void) Elabora();
    } else if (comando == QLatin1String("mnuImposta")) {
        avvisi().cursoreAttesa(true);
        frmParametriEtichette p(this);
        p.setTipoStampaCorrente(m_tipo);
        p.Init_Controlli();
        avvisi().cursoreAttesa(false);
        p.exec();
        // The dialog writes straight to the settings, so the copies held here are read again;
        // otherwise closing would write the old values over the new ones.
        ComandoEtichette = LeggiRiferimentoMemo(CampiEtichette::database(), ImpostazioniEtichette::Comando, QString());
        ParametroEtichette = LeggiRiferimentoMemo(CampiEtichette::database(),
                                                  ImpostazioniEtichette::parametro(m_tipo),
                                                  QString());
    } else if (comando == QLatin1String("mnuChiudi")) {
        Chiudi();
    }
}

void frmEtichette::SaveControlli()
{
    DatabaseAzienda &db = CampiEtichette::database();
    (void) ScriviRiferimentoMemo(db, ImpostazioniEtichette::Comando, ComandoEtichette);
    (void) ScriviRiferimentoMemo(db, ImpostazioniEtichette::parametro(m_tipo), ParametroEtichette);
    (void) ScriviRiferimentoMemo(db,
                                 ImpostazioniEtichette::InviaStampante,
                                 ui->chkInviaStampante->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
}

bool frmEtichette::Elabora()
{
    if (ComandoEtichette.trimmed().isEmpty()) {
        avvisi().beep();
        mostraAvviso(QStringLiteral("Indicare il nome del programma di stampa etichette completo di percorso."),
                     windowTitle());
        return false;
    }
    if (ParametroEtichette.trimmed().isEmpty()) {
        avvisi().beep();
        mostraAvviso(QStringLiteral("Indicare il nome del file di definizione etichetta."), windowTitle());
        return false;
    }
    // The :: is needed: inside the class the name means the QString member, which hides the global
    // function.
    const AvvioEtichette a = ::ComandoEtichette(ComandoEtichette,
                                                ParametroEtichette.trimmed(),
                                                ui->chkInviaStampante->isChecked(),
                                                DatabasePerEtichette(CampiEtichette::database()));
    if (AvviaProgrammaEtichette(a))
        return true;
    avvisi().beep();
    mostraAvviso(QStringLiteral("Impossibile avviare il programma di stampa etichette:\n") + a.programma, windowTitle());
    return false;
}

void frmEtichette::Chiudi()
{
    chiudiConCornice(this);
}

void frmEtichette::closeEvent(QCloseEvent *e)
{
    // A second close event must not write the settings again.
    if (!m_salvato) {
        m_salvato = true;
        SaveControlli();
    }
    QWidget::closeEvent(e);
}

void frmEtichette::keyPressEvent(QKeyEvent *e)
{
    // Enter starts printing when the active field validates; otherwise the key goes on to the base
    // class.
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && m_campi->validaCampoAttivo()) {
        (void) Elabora();
        return;
    }
    QWidget::keyPressEvent(e);
}
