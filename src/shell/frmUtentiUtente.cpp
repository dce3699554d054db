/*
 * Edits one user: the name, the password with its confirmation, and a grid with one row per tool
 * and the user's state for it. The name must be set before the grid is loaded, because the rows
 * are filled from the name field. Columns 0 and 1 keep the band and tool names that identify a
 * right, and column 4 the state text, which saving turns back into a number. Ok checks the fields,
 * lets Salva_Record write them and closes on success; closeEvent offers the same Ok as its save
 * step while m_modificato marks pending changes.
 */
#include "shell/frmUtentiUtente.h"

#include "core/Avvisi.h"
#include "core/ui/ControlliForm.h"
#include "shell/BarraComandi.h"
#include "shell/clsUtenti.h"
#include "core/ui/StrumentiFinestra.h"
#include "ui_frmUtentiUtente.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFontMetrics>
#include <QHeaderView>
#include <QIcon>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QLayout>
#include <QToolBar>

#include <algorithm>

namespace {

// The position carries the meaning: testoStato and statoDaTesto pair 0, 1 and 2 with the clsUtenti
// constants, so reordering the texts would change what is saved.
const QStringList TestiStato{QStringLiteral("Abilitato"), QStringLiteral("Disabilitato"), QStringLiteral("Nascosto")};
constexpr int ColonnaStato = 4;
// 80 pixels: the starting width, and later the least width, of the four columns before the state.
constexpr int LarghezzaColonna = 1200 / 15;

QString testoStato(int stato)
{
    // A number that is neither of the two constants reads as enabled, so the cell is not left
    // empty.
    return stato == clsUtenti::Disabilitato ? TestiStato[1]
           : stato == clsUtenti::Nascosto   ? TestiStato[2]
                                            : TestiStato[0];
}

// The inverse of testoStato, used on saving; a text matching neither of the two counts as enabled.
int statoDaTesto(const QString &testo)
{
    if (testo == TestiStato[1])
        return clsUtenti::Disabilitato;
    if (testo == TestiStato[2])
        return clsUtenti::Nascosto;
    return clsUtenti::Abilitato;
}

// The state column edits through the list "Abilitato|Disabilitato|Nascosto".
class DelegatoStato : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &) const override
    {
        // The combo box is not editable, so a cell edit can yield just the texts that statoDaTesto
        // knows.
        auto *c = new QComboBox(parent);
        c->addItems(TestiStato);
        return c;
    }
    void setEditorData(QWidget *editor, const QModelIndex &i) const override
    {
        // Starts on the cell's present state, so leaving the editor without a choice writes the
        // same text back.
        static_cast<QComboBox *>(editor)->setCurrentText(i.data().toString());
    }
    void setModelData(QWidget *editor, QAbstractItemModel *m, const QModelIndex &i) const override
    {
        m->setData(i, static_cast<QComboBox *>(editor)->currentText());
    }
};

} // namespace

frmUtentiUtente::frmUtentiUtente(DatabaseAzienda &db, QWidget *parent)
    : DialogoBase(parent)
    , ui(std::make_unique<Ui::frmUtentiUtente>())
    , m_db(db)
{
    ui->setupUi(this);
    m_utente = ui->txtUtente;
    m_pwd = ui->txtPwd;
    m_conferma = ui->txtConfermaPwd;
    m_voci = ui->vsVoci;
    // A cell being edited keeps Esc and Enter for itself.
    tastiDopoIlControllo();
    suInvio([this] {
        if (!cellaInModifica())
            Ok();
    });
    suEsc([this] { close(); });

    // A dialog's command bar: Designer lays tool bars out in main windows only.
    m_barra = new QToolBar(this);
    m_barra->setObjectName(QStringLiteral("tlbStandard"));
    m_barra->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    auto aggiungi = [this](const char *nome, const QString &caption, const char *icona) {
        return aggiungiStrumento(m_barra, nome, caption, icona);
    };
    connect(aggiungi("mnuSalva", QStringLiteral("&Salva"), "document-save-symbolic"), &QAction::triggered, this, [this] {
        Ok();
    });
    connect(aggiungi("mnuEsci", QStringLiteral("&Annulla"), "edit-undo-symbolic"), &QAction::triggered, this, [this] {
        // Cleared before closing, so closeEvent finds nothing pending; Esc leaves the flag as it
        // is.
        m_modificato = false;
        close();
    });
    connect(aggiungi("mnuAbilitaTutto", QStringLiteral("Abilita tutto"), "emblem-ok-symbolic"),
            &QAction::triggered,
            this,
            [this] { impostaTutti(TestiStato[0]); });
    connect(aggiungi("mnuDisabilitaTutto", QStringLiteral("Disabilita tutto"), "action-unavailable-symbolic"),
            &QAction::triggered,
            this,
            [this] { impostaTutti(TestiStato[1]); });
    connect(aggiungi("mnuNascondiTutto", QStringLiteral("Nascondi tutto"), "view-conceal-symbolic"),
            &QAction::triggered,
            this,
            [this] { impostaTutti(TestiStato[2]); });
    // Finds the three tools by name, so it must follow their creation above.
    mostraStrumentiMassivi(false);

    // textEdited fires for typing but not for setText, so impostaUtente filling in the name does
    // not count as a change.
    for (QLineEdit *e : {m_utente, m_pwd, m_conferma})
        connect(e, &QLineEdit::textEdited, this, [this] { m_modificato = true; });

    // A narrow face keeps the long tool names and the state in view: rows as high as it needs.
    m_voci->verticalHeader()->setDefaultSectionSize(m_voci->fontMetrics().height() + 8);
    for (int c = 0; c < ColonnaStato; ++c)
        m_voci->setColumnWidth(c, LarghezzaColonna);
    m_voci->setItemDelegateForColumn(ColonnaStato, new DelegatoStato(m_voci));
    // Needs the layout that setupUi installed; the layout keeps the bar above the fields.
    layout()->setMenuBar(m_barra);
    avvisi().barraStato(QStringLiteral(" Pronto"));
    CentraForm(this);
    ImpostaScorciatoieMenu(m_barra);
}

frmUtentiUtente::~frmUtentiUtente() = default;

QAction *frmUtentiUtente::strumento(const QString &nome) const
{
    return strumentoPerNome(m_barra, nome);
}

void frmUtentiUtente::mostraStrumentiMassivi(bool visibili)
{
    for (const char *n : {"mnuAbilitaTutto", "mnuDisabilitaTutto", "mnuNascondiTutto"})
        strumento(QString::fromLatin1(n))->setVisible(visibili);
}

void frmUtentiUtente::abilitaDiritti(bool abilitati)
{
    // This also decides the save: Salva_Record passes no rights while the grid is disabled.
    m_voci->setEnabled(abilitati);
    m_voci->setEditTriggers(abilitati ? QAbstractItemView::AllEditTriggers : QAbstractItemView::NoEditTriggers);
}

void frmUtentiUtente::impostaUtente(const QString &nome)
{
    m_utente->setText(nome);
    m_utente->setEnabled(false);
    ColoraControlliInattivi(m_utente);
    // The stored password is a fingerprint: empty fields keep it.
    m_pwd->setPlaceholderText(QStringLiteral("(invariata)"));
    m_conferma->setPlaceholderText(QStringLiteral("(invariata)"));
}

void frmUtentiUtente::CaricaListaBande()
{
    // Emptied first, since CaricaListaVociTools appends: a second load would otherwise double the
    // rows.
    m_voci->setRowCount(0);
    for (const BarraComandi::Banda &b : BarraComandi::bande())
        CaricaListaVociTools(b.nome, b.caption);
    // Tool names are longer than the usual width in our font: the names are shown whole.
    for (int c = 0; c < ColonnaStato; ++c) {
        // Fits the contents, then raises the width to at least 80: contents needing 130 pixels
        // keep 130, those needing 50 get 80.
        m_voci->resizeColumnToContents(c);
        m_voci->setColumnWidth(c, std::max(m_voci->columnWidth(c), LarghezzaColonna));
    }
}

void frmUtentiUtente::CaricaListaVociTools(const QString &banda, const QString &captionBanda)
{
    const BarraComandi::Banda *b = BarraComandi::banda(banda);
    if (!b || BarraComandi::bandaSenzaDiritti(*b))
        return;
    clsUtenti utenti(m_db);
    const QString nome = m_utente->text().trimmed();
    for (const BarraComandi::Voce &v : b->voci) {
        const int r = m_voci->rowCount();
        m_voci->insertRow(r);
        const QString caption = QString(v.caption).remove(QLatin1Char('&'));
        // This is the column order Salva_Record reads back: band and tool name in 0 and 1, state
        // in 4. Without a user name no right is looked up and state 0 is used.
        const QStringList celle{banda,
                                v.nome,
                                captionBanda,
                                caption,
                                testoStato(nome.isEmpty() ? 0 : utenti.GetStatoVoceMenu(nome, banda, v.nome))};
        for (int c = 0; c < celle.size(); ++c) {
            auto *it = new QTableWidgetItem(celle[c]);
            // The edit triggers hold for the whole grid, so the item flags are what keep the first
            // four columns read-only.
            if (c != ColonnaStato)
                it->setFlags(it->flags() & ~Qt::ItemIsEditable);
            m_voci->setItem(r, c, it);
        }
    }
}

bool frmUtentiUtente::cellaInModifica() const
{
    // An open cell editor is a descendant of the grid and holds the focus. Focus on the grid
    // itself means that a cell is merely selected.
    QWidget *f = QApplication::focusWidget();
    return f && f != m_voci && m_voci->isAncestorOf(f);
}

void frmUtentiUtente::impostaTutti(const QString &stato)
{
    for (int r = 0; r < m_voci->rowCount(); ++r)
        m_voci->item(r, ColonnaStato)->setText(stato);
    m_modificato = true;
}

void frmUtentiUtente::avviso(const QString &testo)
{
    avvisi().beep();
    mostraAvviso(testo, windowTitle());
}

bool frmUtentiUtente::Ok()
{
    // Moving the focus out ends the cell edit, so the delegate writes the chosen state to the
    // table before Salva_Record reads it.
    if (cellaInModifica())
        m_pwd->setFocus();
    const QString nome = m_utente->text().trimmed();
    if (nome.isEmpty()) {
        avviso(QStringLiteral("Il nome utente è un campo obbligatorio."));
        // An existing user's name is locked, and a disabled field cannot take the focus.
        if (m_utente->isEnabled())
            m_utente->setFocus();
        return false;
    }
    // An existing user's own name would be found here, so the check is for new users.
    if (nuovoUtente && clsUtenti(m_db).ExistsUtente(nome)) {
        avviso(QStringLiteral("Attenzione il nome assegnato al nuovo utente è già in uso."));
        m_utente->setFocus();
        return false;
    }
    // Blanks around a password are dropped, as at the login.
    if (m_pwd->text().trimmed() != m_conferma->text().trimmed()) {
        avviso(QStringLiteral("Attenzione la password e il campo di conferma password non coincidono."));
        m_pwd->setFocus();
        return false;
    }
    // On failure the window stays open with its changes still pending.
    if (!Salva_Record())
        return false;
    // Set before accept(), so the caller finds the result when the dialog ends and a later close
    // event has nothing to ask.
    premutoOk = true;
    NomeUtente = nome;
    m_chiusuraConfermata = true;
    accept();
    return true;
}

bool frmUtentiUtente::Salva_Record()
{
    avvisi().cursoreAttesa(true);
    const QString nome = m_utente->text().trimmed();
    std::optional<QString> password;
    // No value means the stored password stays. A new user gets one in any case, even an empty
    // one; for an existing user a field holding just blanks trims to empty and changes nothing.
    if (nuovoUtente || !m_pwd->text().trimmed().isEmpty())
        password = m_pwd->text().trimmed();
    // No value means that rights are not part of this save, which is different from a list that
    // happens to be empty.
    std::optional<QList<clsUtenti::Autorizzazione>> righe;
    if (m_voci->isEnabled()) {
        righe.emplace();
        for (int r = 0; r < m_voci->rowCount(); ++r)
            righe->append({m_voci->item(r, 0)->text(),
                           m_voci->item(r, 1)->text(),
                           statoDaTesto(m_voci->item(r, ColonnaStato)->text())});
    }
    const bool ok = clsUtenti(m_db).SalvaUtente(nome, password, righe);
    if (ok)
        m_modificato = false;
    avvisi().cursoreAttesa(false);
    return ok;
}

void frmUtentiUtente::closeEvent(QCloseEvent *e)
{
    chiusuraConSalvataggio(e, !m_chiusuraConfermata && m_modificato, windowTitle(), [this] { return Ok(); });
}
