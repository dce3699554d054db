/*
 * Edits ten yearly layers of LIFO and FIFO figures for one item, in a grid below the item code.
 * frmAnagraficaBase supplies the record handling; the overrides here fill the grid from a record
 * and read it back, with StoricoLifo converting between the record's map and StratiStorico. Each
 * editable cell holds its number under RuoloValore and its formatted text under DisplayRole.
 * Saving reads the number alone, so the two have to be written together. The years are counted
 * back from the start of the fiscal year, without which the window closes itself.
 */
#include "warehouse/frmScorte.h"
#include "ui_frmScorte.h"

#include "controls/ConversioniCampi.h"
#include "controls/ui/ModFormattazioneCampi.h"
#include "core/Avvisi.h"
#include "core/Formattazione.h"
#include "core/Sessione.h"
#include "core/ui/ControlliForm.h"
#include "core/ui/FinestreCollegate.h"
#include "lookup/ui/RicercaDaCampo.h"
#include "lookup/ui/clsRicerca.h"

#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QTimer>

namespace {

// Keeps the unrounded number beside the shown text: 1.234 in column 2 shows two decimals, while
// this role still holds 1.234 for saving.
constexpr int RuoloValore = Qt::UserRole + 1;

// Two decimals for column 2, the LIFO value, and five for the other numbers. The strings are
// static because a reference to them is returned.
const QString &maschera(int colonna)
{
    static const QString cinque = QStringLiteral("###,###,##0.00000");
    static const QString due = QStringLiteral("###,###,##0.00");
    return colonna == 2 ? due : cinque;
}

QString testoTipo(int codice)
{
    const QString d = StoricoLifo::GetDesTipoValorizzazione(codice);
    return QString::number(codice) + QLatin1Char('=') + d;
}

} // namespace

// Cells of the quantities and values are typed as text and refused while not a number; the
// method column is a list of its codes.
class DelegatoScorte : public QStyledItemDelegate
{
public:
    DelegatoScorte(QWidget *finestra, QObject *parent)
        : QStyledItemDelegate(parent)
        , m_finestra(finestra)
    {}

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &i) const override
    {
        if (i.column() == 5) {
            auto *c = new QComboBox(parent);
            // The position in this list is used as the method code by setModelData, so the list
            // has to be in code order, starting from 0.
            c->addItems(StoricoLifo::tipiValorizzazione());
            m_aperto = c;
            return c;
        }
        auto *e = new QLineEdit(parent);
        e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        m_aperto = e;
        return e;
    }

    // The text editor is filled only while it is empty: the view may call this again when the
    // model changes under an open editor, and typed text must not be lost.
    void setEditorData(QWidget *editor, const QModelIndex &i) const override
    {
        const QVariant v = i.data(RuoloValore);
        // A code outside the list is brought to the nearest end: with four entries, 7 selects 3
        // and -1 selects 0.
        if (auto *c = qobject_cast<QComboBox *>(editor))
            c->setCurrentIndex(qBound(0, v.toInt(), int(StoricoLifo::tipiValorizzazione().size()) - 1));
        else if (auto *e = qobject_cast<QLineEdit *>(editor); e && e->text().isEmpty())
            e->setText(FormattaNumero(v.toDouble(), 5));
    }

    void setModelData(QWidget *editor, QAbstractItemModel *m, const QModelIndex &i) const override
    {
        if (auto *c = qobject_cast<QComboBox *>(editor)) {
            m->setData(i, c->currentIndex(), RuoloValore);
            m->setData(i, testoTipo(c->currentIndex()), Qt::DisplayRole);
            return;
        }
        auto *e = qobject_cast<QLineEdit *>(editor);
        // A commit can also come from a loss of focus, which the key check in eventFilter does not
        // see; invalid text then leaves the cell as it was.
        if (!e || !valido(e->text()))
            return;
        // Blank text passes valido and is stored as 0.
        const double v = e->text().trimmed().isEmpty() ? 0 : MyCdbl(e->text());
        m->setData(i, v, RuoloValore);
        m->setData(i, FormattaMaschera(v, maschera(i.column())), Qt::DisplayRole);
    }

    static bool valido(const QString &testo) { return testo.trimmed().isEmpty() || StrTrimVar(testo).has_value(); }

    // The cell being edited is checked and written to the grid: false, after saying so, when
    // it is not a number (the edit stays open).
    bool chiudi()
    {
        if (!m_aperto)
            return true;
        if (!verifica(m_aperto))
            return false;
        QWidget *e = m_aperto;
        // Commit before close: the view answers commitData by calling setModelData, which reads
        // the text from the editor that closeEditor then gives up.
        emit commitData(e);
        emit closeEditor(e, QAbstractItemDelegate::NoHint);
        // The view deletes the editor later, so the guarded pointer is not null yet and is cleared
        // by hand.
        m_aperto = nullptr;
        return true;
    }

protected:
    bool eventFilter(QObject *o, QEvent *ev) override
    {
        if (ev->type() == QEvent::KeyPress) {
            const int k = static_cast<QKeyEvent *>(ev)->key();
            // The base filter would take these keys as the end of the edit. With an invalid number
            // the key is swallowed, so the editor stays open with its text.
            if ((k == Qt::Key_Tab || k == Qt::Key_Backtab || k == Qt::Key_Return || k == Qt::Key_Enter)
                && !verifica(qobject_cast<QWidget *>(o)))
                return true;
        }
        return QStyledItemDelegate::eventFilter(o, ev);
    }

private:
    bool verifica(QWidget *editor) const
    {
        // The combo box is not a QLineEdit, so the cast gives null and it passes without a check.
        auto *e = qobject_cast<QLineEdit *>(editor);
        if (!e || valido(e->text()))
            return true;
        avvisi().beep();
        mostraAvviso(QStringLiteral("Inserire un valore numerico valido."), m_finestra->windowTitle());
        e->setFocus(Qt::OtherFocusReason);
        e->selectAll();
        return false;
    }

    QWidget *m_finestra;
    // The editor last created; mutable because the const createEditor sets it. QPointer turns null
    // when the view deletes the editor, and chiudi then has nothing to close.
    mutable QPointer<QWidget> m_aperto;
};

frmScorte::frmScorte(QWidget *parent)
    : frmAnagraficaBase(QStringLiteral("frmScorte"),
                        QStringLiteral("Tabella delle scorte"),
                        std::make_unique<StoricoLifo>(Sessione::corrente().database()),
                        parent)
    , ui(std::make_unique<Ui::frmScorte>())
    , m_griglia(new QStandardItemModel(0, 6, this))
{
    ui->setupUi(contenuto());
    storico().titoloErrori = didascalia();
    dichiaraChiave(ui->txtCodiceArticolo, ui->lblCod);
    // The grid keeps its own colours: the field look would paint it whole.
    campi().aggiungi(ui->vsGriglia, GestoreCampi::Aspetto::Proprio);
    // The grid takes the place of the base class's description field, which is why
    // testoStatoDescrizione speaks of the yearly layers.
    dichiaraDescrizione(ui->vsGriglia, nullptr);
    ui->lblGriglia->setBuddy(ui->vsGriglia);
    ui->txtCodiceArticolo->setMaxLength(25);
    ricercaChiave([](QLineEdit *campo, std::function<void()> fatto) {
        ApriRicercaDaCampo(
            campo,
            [](clsRicerca &r, const QString &t) { return r.F4Articoli(t, Sessione::corrente().database().parametri()); },
            fatto);
    });
    ui->vsGriglia->setModel(m_griglia);
    m_delegato = new DelegatoScorte(this, ui->vsGriglia);
    ui->vsGriglia->setItemDelegate(m_delegato);
    connect(m_griglia,
            &QStandardItemModel::dataChanged,
            this,
            [this](const QModelIndex &, const QModelIndex &, const QList<int> &ruoli) {
                // Only a change of the number counts as an edit; the display text is rewritten
                // with it and would report the same edit twice. Loading marks nothing, because
                // mostraStrati sets the data before the items join the model.
                if (ruoli.contains(RuoloValore))
                    segnaVariato();
            });
    // Needs the model already set on the view: the header has no sections to resize before that.
    Init_Griglia();
    Carica_Parametri_Predefiniti();
    Azzera_Campi();
}

frmScorte::~frmScorte() = default;

// The cast holds because the constructor gives the base a StoricoLifo; static_cast would not
// notice another engine put there.
StoricoLifo &frmScorte::storico() const
{
    return static_cast<StoricoLifo &>(motore());
}

void frmScorte::Init_Griglia()
{
    m_griglia->setHorizontalHeaderLabels({QStringLiteral("Anno"),
                                          QStringLiteral("Giacenza Finale LIFO"),
                                          QStringLiteral("Valore LIFO"),
                                          QStringLiteral("Quantità Acquistata"),
                                          QStringLiteral("Prezzo Medio"),
                                          QStringLiteral("Tipo Valorizzazione")});
    QHeaderView *h = ui->vsGriglia->horizontalHeader();
    const int larghezze[] = {60, 150, 140, 140, 140, 170};
    for (int c = 0; c < 6; ++c)
        h->resizeSection(c, larghezze[c]);
    h->setStretchLastSection(true);
    ui->vsGriglia->verticalHeader()->hide();
    ui->vsGriglia->setFont(QFont(QStringLiteral("Arial Narrow"), ui->vsGriglia->font().pointSize()));
}

void frmScorte::Carica_Parametri_Predefiniti()
{
    const QDate inizio = storico().inizioAnnoFiscale();
    ui->txtInizioAnnoFiscale->setText(inizio.isValid() ? inizio.toString(QStringLiteral("dd/MM/yyyy"))
                                                       : QStringLiteral("__/__/____"));
    // 0 stands for a missing fiscal year start and is what showEvent tests.
    m_anno = inizio.isValid() ? inizio.year() : 0;
}

void frmScorte::showEvent(QShowEvent *e)
{
    frmAnagraficaBase::showEvent(e);
    if (!m_primaVolta)
        return;
    m_primaVolta = false;
    // Put off to the event loop, so that the window is not closed from inside its own show event.
    // The change flag is cleared first, so close() finds no pending edit.
    if (m_anno == 0)
        QTimer::singleShot(0, this, [this] {
            avvisi().beep();
            mostraAvviso(QStringLiteral("Valore obbligatorio: inserire l'inizio dell'anno fiscale di magazzino in "
                                        "Parametri Azienda"),
                         didascalia());
            azzeraVariato();
            close();
        });
}

void frmScorte::Azzera_Campi()
{
    frmAnagraficaBase::Azzera_Campi();
    ui->txtDescrizioneArticolo->clear();
    m_griglia->setRowCount(0);
}

QString frmScorte::testoStatoChiave() const
{
    return QStringLiteral(" Inserire il codice articolo per cui visualizzare o inserire i dati");
}

QString frmScorte::testoStatoDescrizione() const
{
    return QStringLiteral(" Strati annuali LIFO/FIFO dell'articolo (Invio per salvare)");
}

// The argument is ignored because the barcode conversion may rewrite the field; the text is read
// again afterwards. The formatted code goes back into the field before the lookup, so what is
// shown is what was checked.
bool frmScorte::verificaChiave(const QString &)
{
    ConvertiBarcodeCampo(campoChiave());
    const QString k = formattaChiave(campoChiave()->text());
    campoChiave()->setText(k);
    if (storico().descrizioneArticolo(k))
        return true;
    avvisi().beep();
    mostraAvviso(QStringLiteral("Articolo inesistente."), didascalia());
    SelezionaTestoControllo(campoChiave());
    return false;
}

void frmScorte::F3Chiave()
{
    ApriFinestraCollegata(QStringLiteral("frmAnagraficaArticoli"),
                          this,
                          campoChiave(),
                          QStringLiteral("txtDescrizioneArticolo"),
                          QStringLiteral("txtCodiceArticolo"));
}

void frmScorte::mostraDescrizione()
{
    ui->txtDescrizioneArticolo->setText(storico().descrizioneArticolo(chiave()).value_or(QString()));
}

void frmScorte::mostraStrati(const StratiStorico &s)
{
    // Filled with the view told (a blocked model leaves the view with no rows).
    m_griglia->setRowCount(0);
    // Ten rows in each case, newest year first: with a fiscal year starting in 2024, s[0] is shown
    // as 2023 and s[9] as 2014.
    for (int n = 1; n <= 10; ++n) {
        const StratoStorico &x = s[n - 1];
        QList<QStandardItem *> r;
        auto *anno = new QStandardItem(QString::number(m_anno - n));
        anno->setEditable(false);
        anno->setTextAlignment(Qt::AlignCenter);
        r << anno;
        int c = 1;
        // The order of this list fixes columns 1 to 4, and stratiGriglia reads them back by those
        // numbers. c++ passes the current column to the mask before moving on, so valoreLifo gets
        // the two-decimal one.
        for (double v : {x.quantitaLifo, x.valoreLifo, x.quantitaFifo, x.valoreFifo}) {
            auto *i = new QStandardItem(FormattaMaschera(v, maschera(c++)));
            i->setData(v, RuoloValore);
            i->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            r << i;
        }
        auto *t = new QStandardItem(testoTipo(x.tipo));
        t->setData(x.tipo, RuoloValore);
        r << t;
        m_griglia->appendRow(r);
    }
    ui->vsGriglia->viewport()->update();
    // Column 0 is the read-only year, so the cursor starts on the first cell that can be edited.
    ui->vsGriglia->setCurrentIndex(m_griglia->index(0, 1));
}

// For an item that has no record yet: ten rows of empty layers, with the change flag cleared last
// so that the new grid does not count as an edit.
void frmScorte::nuovoRecord()
{
    mostraDescrizione();
    mostraStrati({});
    azzeraVariato();
}

void frmScorte::mostraSpeciali(const QVariantMap &riga)
{
    mostraDescrizione();
    mostraStrati(StoricoLifo::strati(riga));
}

// Takes the numbers from RuoloValore, not from the shown text. The rowCount bound covers the grid
// that Azzera_Campi has emptied.
StratiStorico frmScorte::stratiGriglia() const
{
    StratiStorico s;
    for (int n = 0; n < 10 && n < m_griglia->rowCount(); ++n) {
        const auto v = [&](int c) { return m_griglia->index(n, c).data(RuoloValore); };
        s[n] = {v(1).toDouble(), v(2).toDouble(), v(3).toDouble(), v(4).toDouble(), v(5).toInt()};
    }
    return s;
}

void frmScorte::leggiSpeciali(QVariantMap &valori) const
{
    StoricoLifo::scriviStrati(stratiGriglia(), valori);
}

// An open cell holds text that the model does not have yet. It is committed before the base checks
// run, or the last typed value would be missing from the save; an invalid number stops here.
bool frmScorte::ValidateControls()
{
    if (!m_delegato->chiudi())
        return false;
    return frmAnagraficaBase::ValidateControls();
}
