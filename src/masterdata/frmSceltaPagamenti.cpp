/*
 * Lets the user pick one payment kind from radio buttons and writes its code into the window that
 * opened the dialog. Two lists tie the parts together: Opzioni maps a code to the object name of
 * its button, and codici() gives the order in which the buttons are examined. A caller sets
 * objFormPadre, may preselect a kind with scegli(), and OK or a double-click then runs Conferma().
 * Closing the dialog in another way leaves the calling window untouched.
 */
#include "masterdata/frmSceltaPagamenti.h"
#include "ui_frmSceltaPagamenti.h"

#include "core/ui/ControlliForm.h"

#include <QEvent>
#include <QLineEdit>
#include <QRadioButton>

namespace {

// The options in tab order with their codes.
const std::pair<const char *, const char *> Opzioni[] = {{"RD", "optRimessaDiretta"},
                                                         {"CO", "optContanti"},
                                                         {"RB", "optRicevutaBancaria"},
                                                         {"TR", "optTratta"},
                                                         {"AB", "optAvvisoBancario"},
                                                         {"CE", "optCessioni"},
                                                         {"BO", "optBonifico"},
                                                         {"AC", "optAssegnoCircolare"},
                                                         {"CT", "optContrassegno"},
                                                         {"RI", "optRID"},
                                                         {"AS", "optAssegnoBancario"},
                                                         {"CP", "optCartaPagamento"},
                                                         {"GR", "optGiroconto"},
                                                         {"TT", "optTrattenute"},
                                                         {"PA", "optPagoPA"}};

// An unknown code gives an empty name. Callers must test for it, because findChild() with an empty
// name matches a child of any name.
QString nomeOpzione(const QString &codice)
{
    for (const auto &[c, n] : Opzioni)
        if (codice == QLatin1String(c))
            return QLatin1String(n);
    return {};
}

} // namespace

frmSceltaPagamenti::frmSceltaPagamenti(QWidget *parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::frmSceltaPagamenti>())
{
    ui->setupUi(this);
    ui->cmdOk->setDefault(true);
    connect(ui->cmdOk, &QPushButton::clicked, this, [this] { Conferma(); });
    // A double-click on any option confirms it.
    for (QRadioButton *o : findChildren<QRadioButton *>())
        o->installEventFilter(this);
    CentraForm(this);
}

bool frmSceltaPagamenti::eventFilter(QObject *o, QEvent *e)
{
    if (e->type() == QEvent::MouseButtonDblClick)
        if (auto *r = qobject_cast<QRadioButton *>(o)) {
            // The button is checked first because Conferma() reads the choice back from the
            // buttons. Returning true then stops the event from reaching the button after the
            // dialog has closed.
            r->setChecked(true);
            Conferma();
            return true;
        }
    return QDialog::eventFilter(o, e);
}

frmSceltaPagamenti::~frmSceltaPagamenti() = default;

// Built once and returned by reference, valid for the life of the program. Each code here needs
// its entry in Opzioni, or codiceScelto() would search with an empty name and could report the
// wrong kind.
const QStringList &frmSceltaPagamenti::codici()
{
    static const QStringList c = {QStringLiteral("RD"),
                                  QStringLiteral("CO"),
                                  QStringLiteral("RB"),
                                  QStringLiteral("TR"),
                                  QStringLiteral("AB"),
                                  QStringLiteral("CE"),
                                  QStringLiteral("BO"),
                                  QStringLiteral("AC"),
                                  QStringLiteral("CT"),
                                  QStringLiteral("RI"),
                                  QStringLiteral("AS"),
                                  QStringLiteral("CP"),
                                  QStringLiteral("GR"),
                                  QStringLiteral("TT"),
                                  QStringLiteral("PA")};
    return c;
}

QString frmSceltaPagamenti::codiceScelto() const
{
    for (const QString &c : codici())
        if (auto *o = findChild<QRadioButton *>(nomeOpzione(c)); o && o->isChecked())
            return c;
    return {};
}

void frmSceltaPagamenti::scegli(const QString &codice)
{
    // Spaces and case are forgiven: " rb " becomes "RB" and checks optRicevutaBancaria. An empty
    // or unknown code leaves the current choice and the focus as they were.
    const QString nome = nomeOpzione(codice.trimmed().toUpper());
    if (auto *o = nome.isEmpty() ? nullptr : findChild<QRadioButton *>(nome)) {
        o->setChecked(true);
        o->setFocus(Qt::OtherFocusReason);
    }
}

void frmSceltaPagamenti::Conferma()
{
    const QString codice = codiceScelto();
    // The code and the target window are copied into locals before accept(), which can run
    // handlers connected to the closing. The QPointer turns null if the window is destroyed
    // meanwhile, and nothing is written then.
    QPointer<QWidget> padre = objFormPadre;
    accept();
    if (!padre)
        return;
    // The two fields are found by object name, so a window that lacks one simply skips that step.
    // With no option checked, the text written is empty.
    if (auto *tp = padre->findChild<QLineEdit *>(QStringLiteral("txtTipoPag")))
        tp->setText(codice);
    if (auto *ne = padre->findChild<QLineEdit *>(QStringLiteral("txtNumeroEff")))
        ne->setFocus(Qt::OtherFocusReason);
}
