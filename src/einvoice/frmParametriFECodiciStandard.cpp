/*
 * Edits two numbered series of boxes, VAT rates and VAT codes, that CodiciIvaImport reads and
 * writes as two lists. Position ties everything together: box i of the form, entry i of the member
 * lists and value i of the stored settings are the same item. The constructor collects the boxes,
 * attaches their checks and then loads the values; Salva gathers them again, has the whole set
 * verified and closes the window only if the writing succeeds.
 */
#include "einvoice/frmParametriFECodiciStandard.h"
#include "ui_frmParametriFECodiciStandard.h"

#include "controls/ConversioniCampi.h"
#include "controls/ui/GestoreCampi.h"
#include "core/Avvisi.h"
#include "core/Sessione.h"
#include "core/ricerche/RicercheCausaliIva.h"
#include "core/ui/ControlliForm.h"
#include "core/ui/StrumentiFinestra.h"
#include "einvoice/CodiciIvaImport.h"
#include "lookup/ui/RicercaDaCampo.h"
#include "lookup/ui/clsRicerca.h"

#include <QAction>
#include <QLayout>
#include <QLineEdit>
#include <QToolBar>

namespace {

QString cercaIva(clsRicerca &r, const QString &t)
{
    return r.F4CodIva(t, Sessione::corrente().database().parametri());
}

} // namespace

frmParametriFECodiciStandard::frmParametriFECodiciStandard(QWidget *parent)
    : DialogoBase(parent)
    , ui(std::make_unique<Ui::frmParametriFECodiciStandard>())
    , m_db(Sessione::corrente().database())
{
    ui->setupUi(this);
    auto *barra = new QToolBar(this);
    barra->setObjectName(QStringLiteral("acbControlli"));
    barra->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    QAction *salva = aggiungiStrumento(barra, "mnuSalva", QStringLiteral("&Salva"), "document-save-symbolic");
    salva->setToolTip(QStringLiteral("Salva i dati"));
    QAction *esci = aggiungiStrumento(barra, "mnuEsci", QStringLiteral("&Esci"), "application-exit-symbolic");
    esci->setToolTip(QStringLiteral("Chiude il form"));
    layout()->setMenuBar(barra);
    ImpostaScorciatoieMenu(barra);
    // The box being edited is checked first, since clicking the toolbar does not move the focus
    // out of it.
    connect(salva, &QAction::triggered, this, [this] {
        if (m_campi->validaCampoAttivo())
            Salva();
    });
    connect(esci, &QAction::triggered, this, &frmParametriFECodiciStandard::Esci);
    suEsc([this] { Esci(); });

    // The form must hold txtAliquota0 up to NumeroAliquote - 1, because each pointer found is used
    // directly. The same holds for the code and description boxes below.
    for (int i = 0; i < CodiciIvaImport::NumeroAliquote; ++i) {
        QLineEdit *a = findChild<QLineEdit *>(QStringLiteral("txtAliquota%1").arg(i));
        m_aliquote << a;
        a->setMaxLength(7);
        m_campi->aggiungi(a, GestoreCampi::Aspetto::Decimali2);
        m_campi->validazione(a, [a] {
            QString t = a->text();
            bool errore = false;
            VerificaPercentuale(t, errore);
            // The text is written back even when refused, as VerificaPercentuale may have changed
            // it.
            a->setText(t);
            return !errore;
        });
    }
    for (int i = 0; i < CodiciIvaImport::NumeroCodici; ++i) {
        QLineEdit *c = findChild<QLineEdit *>(QStringLiteral("txtCodiceIva%1").arg(i));
        m_codici << c;
        m_descrizioni << findChild<QLineEdit *>(QStringLiteral("txtDescrizioneIva%1").arg(i));
        m_campi->aggiungi(c);
        m_campi->validazione(c, [this, i] { return validaCodice(i); });
        CollegaF4(*m_campi, c, cercaIva);
    }

    const auto v = CodiciIvaImport::leggi(m_db);
    // value(i) gives an empty string past the end of the list, so a shorter stored list leaves the
    // remaining boxes blank.
    for (int i = 0; i < CodiciIvaImport::NumeroAliquote; ++i)
        m_aliquote[i]->setText(v.aliquote.value(i));
    for (int i = 0; i < CodiciIvaImport::NumeroCodici; ++i)
        m_codici[i]->setText(v.codici.value(i));
    // Stored codes show their descriptions; one no longer on file says so now, once per box.
    for (int i = 0; i < CodiciIvaImport::NumeroCodici; ++i)
        (void) validaCodice(i);
    // Comes after the checks, which may rewrite the codes in formatted form.
    m_campi->accettaValori();
    ui->tabStandard->setCurrentIndex(0);
    CentraForm(this);
}

frmParametriFECodiciStandard::~frmParametriFECodiciStandard() = default;

// Checks code box number indice and fills the description beside it. Empty is valid and clears the
// description, text with a character other than a digit opens the VAT code search, and a numeric
// code must exist on file.
bool frmParametriFECodiciStandard::validaCodice(int indice)
{
    // Passes while a search is running, so that the check does not interfere with it.
    if (Sessione::corrente().consegna.RicercaInCorso)
        return true;
    QLineEdit *campo = m_codici[indice];
    const QString testo = campo->text().trimmed();
    for (QChar c : testo)
        if (!c.isDigit()) {
            // The index is captured rather than the text, so the repeated check reads what the
            // search put in the box.
            ApriRicercaDaCampo(campo, cercaIva, [this, indice] { (void) validaCodice(indice); });
            return true;
        }
    if (testo.isEmpty()) {
        m_descrizioni[indice]->clear();
        return true;
    }
    avvisi().cursoreAttesa(true);
    // The formatted code, not the typed one, is shown and looked up.
    QString codice = FormattaCodiceIva(testo);
    campo->setText(codice);
    const bool esiste = EsisteCodiceIva(m_db, codice);
    const QString descrizione = esiste ? GetDescrizioneIva(m_db, codice) : QString();
    // The wait cursor is put back before the message, which waits for the user.
    avvisi().cursoreAttesa(false);
    if (!esiste) {
        avvisi().beep();
        mostraAvviso(QStringLiteral("Codice non in archivio."), windowTitle() + QStringLiteral(" - Codice IVA"));
        campo->selectAll();
        return false;
    }
    m_descrizioni[indice]->setText(descrizione);
    return true;
}

// Verifies the boxes as one set, beyond the check each box has. On failure it shows the message
// and leads the user to the code box the result points at.
bool frmParametriFECodiciStandard::Verifica_campi_obbligatori()
{
    CodiciIvaImport::Valori v;
    for (QLineEdit *a : m_aliquote)
        v.aliquote << a->text();
    for (QLineEdit *c : m_codici)
        v.codici << c->text();
    const auto r = CodiciIvaImport::verifica(m_db, v);
    if (r.ok)
        return true;
    avvisi().beep();
    mostraInformazione(r.messaggio, windowTitle());
    // value() gives null for an index outside the list, so a result that points at no code box
    // shows only the message.
    QLineEdit *campo = m_codici.value(r.codice);
    if (campo) {
        // A box may sit inside other containers, so its parents are climbed until one is a tab
        // page; indexOf gives -1 for the others.
        for (QWidget *p = campo->parentWidget(); p; p = p->parentWidget())
            if (const int t = ui->tabStandard->indexOf(p); t >= 0)
                ui->tabStandard->setCurrentIndex(t);
        campo->setFocus(Qt::OtherFocusReason);
    }
    return false;
}

// If writing fails the dialog stays open with the entries still in the boxes. Here accept marks a
// completed save, while Esci rejects.
void frmParametriFECodiciStandard::Salva()
{
    if (!Verifica_campi_obbligatori())
        return;
    CodiciIvaImport::Valori v;
    for (QLineEdit *a : m_aliquote)
        v.aliquote << a->text();
    for (QLineEdit *c : m_codici)
        v.codici << c->text();
    avvisi().cursoreAttesa(true);
    const bool ok = CodiciIvaImport::scrivi(m_db, v);
    avvisi().cursoreAttesa(false);
    if (ok)
        accept();
}

void frmParametriFECodiciStandard::Esci()
{
    reject();
}
