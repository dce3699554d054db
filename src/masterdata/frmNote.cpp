/*
 * Shows the notes of one customer or supplier in a tool window, saves them, and pastes selected
 * text into a document. The owner sets NomeArchivio and controparte before CaricaNote, since
 * loading and saving both use them to find the notes, and objFormPadre before pasting.
 */
#include "masterdata/frmNote.h"
#include "ui_frmNote.h"

#include "core/Avvisi.h"
#include "core/Sessione.h"

#include <QAction>
#include <QScreen>
#include <QToolBar>
#include <QVBoxLayout>

frmNote::frmNote(QWidget *parent)
    : QWidget(parent, Qt::Tool)
    , ui(std::make_unique<Ui::frmNote>())
    , m_note(Sessione::corrente().database())
{
    ui->setupUi(this);
    auto *barra = new QToolBar(this);
    barra->setObjectName(QStringLiteral("acbControlli"));
    QAction *salva = barra->addAction(QStringLiteral("&Salva"));
    salva->setObjectName(QStringLiteral("mnuSalva"));
    QAction *incolla = barra->addAction(QStringLiteral("&Incolla"));
    incolla->setObjectName(QStringLiteral("mnuIncolla"));
    // The form's top layout must be a QVBoxLayout for this cast; index 0 puts the bar above the
    // text.
    static_cast<QVBoxLayout *>(layout())->insertWidget(0, barra);
    connect(salva, &QAction::triggered, this, [this] { (void) SalvaNote(); });
    connect(incolla, &QAction::triggered, this, [this] { Incolla(); });
}

frmNote::~frmNote() = default;

void frmNote::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    // Placed at the first show only, so a window the user has moved is not pulled back when
    // CaricaNote shows it again. At 15 twips to the pixel, 1400 gives 93 and 300 gives 20.
    if (m_posizionata)
        return;
    m_posizionata = true;
    // At the right of the screen, below the command bar (1400 and 300 twips).
    if (QScreen *s = screen())
        move(s->availableGeometry().right() - frameGeometry().width() - 20, 93);
}

void frmNote::CaricaNote()
{
    const auto note = m_note.carica(NomeArchivio, controparte);
    if (note && !note->trimmed().isEmpty()) {
        ui->txtNote->setPlainText(*note);
        show();
    } else {
        ui->txtNote->clear();
        hide();
    }
}

bool frmNote::SalvaNote()
{
    return m_note.salva(NomeArchivio, controparte, ui->txtNote->toPlainText());
}

void frmNote::Incolla()
{
    // Qt separates the paragraphs of selectedText with U+2029 instead of a newline.
    const QString scelto = ui->txtNote->textCursor().selectedText().replace(QChar::ParagraphSeparator,
                                                                            QLatin1Char('\n'));
    if (scelto.isEmpty()) {
        avvisi().beep();
        mostraAvviso(QStringLiteral("Selezionare il testo da incollare a corpo del documento."), windowTitle());
        return;
    }
    // Without a parent document the paste does nothing.
    if (objFormPadre)
        objFormPadre->InserisciTestoACorpo(scelto.trimmed());
}
