#include "masterdata/frmSceltaPagamenti.h"
#include "ui_frmSceltaPagamenti.h"

#include <QLineEdit>
#include <QRadioButton>

frmSceltaPagamenti::frmSceltaPagamenti(QWidget *parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::frmSceltaPagamenti>())
{
    ui->setupUi(this);
    ui->cmdOK->setDefault(true);
    connect(ui->cmdOK, &QPushButton::clicked, this, [this] { Conferma(); });
}

frmSceltaPagamenti::~frmSceltaPagamenti() = default;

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
        if (auto *o = findChild<QRadioButton *>(QStringLiteral("opt") + c); o && o->isChecked())
            return c;
    return {};
}

void frmSceltaPagamenti::scegli(const QString &codice)
{
    if (auto *o = findChild<QRadioButton *>(QStringLiteral("opt") + codice.trimmed().toUpper())) {
        o->setChecked(true);
        o->setFocus(Qt::OtherFocusReason);
    }
}

void frmSceltaPagamenti::Conferma()
{
    const QString codice = codiceScelto();
    QPointer<QWidget> padre = objFormPadre;
    accept();
    if (!padre)
        return;
    if (auto *tp = padre->findChild<QLineEdit *>(QStringLiteral("txtTipoPag")))
        tp->setText(codice);
    if (auto *ne = padre->findChild<QLineEdit *>(QStringLiteral("txtNumeroEff")))
        ne->setFocus(Qt::OtherFocusReason);
}
