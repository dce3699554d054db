/*
 * Edits one code and description pair for either of two accounting tables, the table given to the
 * constructor deciding names, texts, lengths and filters. CaricaRecord fills the fields for an
 * existing record; without it the window starts a new one. Ok runs SalvaRecord, which checks the
 * fields, asks before replacing another record, stores the pair and passes it to the grid window
 * in objFormPadre. The dialog closes as accepted only when all of that succeeded.
 */
#include "receivables/ui/DialogoVoceContabile.h"
#include "ui_DialogoVoceContabile.h"

#include "controls/ui/GestoreCampi.h"
#include "core/Avvisi.h"
#include "core/Sessione.h"
#include "core/ui/ControlliForm.h"
#include "core/ui/StrumentiFinestra.h"
#include "receivables/ui/FinestraTabellaContabile.h"

#include <QAction>
#include <QLayout>
#include <QRegularExpressionValidator>
#include <QToolBar>

DialogoVoceContabile::DialogoVoceContabile(TabelleContabili::Tabella tabella, QWidget *parent)
    : DialogoBase(parent)
    , ui(std::make_unique<Ui::DialogoVoceContabile>())
    , m_tabelle(Sessione::corrente().database(), tabella)
    , m_tipo(tabella)
{
    ui->setupUi(this);
    const bool causale = tabella == TabelleContabili::Tabella::Causali;
    // The object names follow the table too, so one form answers to two different window and field
    // names.
    setObjectName(causale ? QStringLiteral("frmCausaleContabile") : QStringLiteral("frmContropartita"));
    setWindowTitle(causale ? QStringLiteral("Causale contabile") : QStringLiteral("Contropartita"));
    ui->txtCodice->setObjectName(causale ? QStringLiteral("txtCausale") : QStringLiteral("txtSottoconto"));
    ui->lblCodice->setText(causale ? QStringLiteral("&Causale") : QStringLiteral("&Sottoconto"));
    // A causal has a code of up to 2 characters and a description of up to 20; an account has up
    // to 7 digits and 30 characters.
    ui->txtCodice->setMaxLength(causale ? 2 : 7);
    ui->txtDescrizione->setMaxLength(causale ? 20 : 30);
    m_campi->aggiungi(ui->txtCodice,
                      GestoreCampi::Aspetto::Campo,
                      causale ? GestoreCampi::Filtro::Nessuno : GestoreCampi::Filtro::SoloNumeri);
    m_campi->aggiungi(ui->txtDescrizione, GestoreCampi::Aspetto::Campo);
    if (!causale)
        ui->txtCodice->setValidator(
            new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), ui->txtCodice));
    // Capitals are set on leaving the field; SalvaRecord sets them again because Enter can save
    // while the field still has the focus.
    if (causale)
        m_campi->allUscita(ui->txtCodice, [this] { ui->txtCodice->setText(ui->txtCodice->text().toUpper()); });

    m_barra = new QToolBar(this);
    m_barra->setObjectName(QStringLiteral("tlbStandard"));
    m_barra->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    QAction *ok = aggiungiStrumento(m_barra, "mnuOk", QStringLiteral("&Ok"), "document-save");
    QAction *annulla = aggiungiStrumento(m_barra, "mnuAnnulla", QStringLiteral("&Annulla"), "edit-undo");
    layout()->setMenuBar(m_barra);
    connect(ok, &QAction::triggered, this, [this] {
        if (m_campi->validaCampoAttivo())
            Ok();
    });
    connect(annulla, &QAction::triggered, this, [this] { Annulla(); });
    ImpostaScorciatoieMenu(m_barra);
    suInvio([this] { Ok(); });
    CentraForm(this);
}

DialogoVoceContabile::~DialogoVoceContabile() = default;

void DialogoVoceContabile::CaricaRecord(const TabelleContabili::Voce &v)
{
    // Kept so that SalvaRecord can tell the record being edited from another one with the typed
    // code.
    m_caricato = v.codice.trimmed();
    ui->txtCodice->setText(m_caricato);
    ui->txtDescrizione->setText(v.descrizione.trimmed());
}

bool DialogoVoceContabile::Verifica_campi_obbligatori()
{
    const bool causale = m_tipo == TabelleContabili::Tabella::Causali;
    // Answers true when the field is blank, after warning and moving the focus there.
    const auto manca = [&](QLineEdit *campo, const QString &testo) {
        if (!campo->text().trimmed().isEmpty())
            return false;
        avvisi().beep();
        mostraAvviso(testo, windowTitle());
        campo->setFocus(Qt::OtherFocusReason);
        return true;
    };
    // The code is tested first and && stops there, so two blank fields give one warning, about the
    // code.
    return !manca(ui->txtCodice,
                  causale ? QStringLiteral("Il codice causale è un campo obbligatorio.")
                          : QStringLiteral("Il codice sottoconto campo obbligatorio."))
           && !manca(ui->txtDescrizione,
                     causale ? QStringLiteral("La descrizione della causale è un campo obbligatorio.")
                             : QStringLiteral("La descrizione del sottoconto campo obbligatorio."));
}

bool DialogoVoceContabile::SalvaRecord()
{
    if (m_tipo == TabelleContabili::Tabella::Causali)
        ui->txtCodice->setText(ui->txtCodice->text().toUpper());
    if (!Verifica_campi_obbligatori())
        return false;
    const TabelleContabili::Voce v{ui->txtCodice->text().trimmed(), ui->txtDescrizione->text().trimmed()};
    bool errore = false;
    // An empty result with errore false means the code is free; errore true stops the save before
    // anything is written.
    const auto esistente = m_tabelle.leggi(v.codice, &errore);
    if (errore)
        return false;
    // Another record under the code typed is overwritten only when the user says so.
    if (esistente && v.codice.compare(m_caricato, Qt::CaseInsensitive) != 0) {
        avvisi().beep();
        if (!chiediSiNo(QStringLiteral("Il codice ") + v.codice + QStringLiteral(" esiste già (")
                            + esistente->descrizione.trimmed() + QStringLiteral(").\nSostituirne la descrizione?"),
                        windowTitle(),
                        false)) {
            ui->txtCodice->setFocus(Qt::OtherFocusReason);
            return false;
        }
    }
    avvisi().cursoreAttesa(true);
    const bool ok = m_tabelle.salva(v);
    // The wait cursor is taken off before the result is looked at, so a failed save does not leave
    // it on.
    avvisi().cursoreAttesa(false);
    if (!ok)
        return false;
    // The saved code now counts as the loaded one, so saving it again asks no question.
    m_caricato = v.codice;
    // Null when the window was opened without a grid; the record is then stored with no row to
    // refresh.
    if (objFormPadre)
        objFormPadre->InserisciRigo(v);
    return true;
}

void DialogoVoceContabile::Ok()
{
    if (SalvaRecord())
        accept();
}

void DialogoVoceContabile::Annulla()
{
    reject();
}
