#pragma once

#include "controls/ui/DialogoBase.h"

#include <QString>

#include <memory>

class QLineEdit;

namespace Ui {
class frmDuplicaDistinta;
}

// Asks for the bill to copy and the item that gets the copy; the caller copies. It writes
// nothing itself.
class frmDuplicaDistinta final : public DialogoBase
{
    Q_OBJECT
    Q_PROPERTY(bool premutoOk MEMBER premutoOk)
    Q_PROPERTY(QString DistintaPartenza MEMBER DistintaPartenza)
    Q_PROPERTY(QString DistintaDestinazione MEMBER DistintaDestinazione)

public:
    explicit frmDuplicaDistinta(QWidget *parent = nullptr);
    ~frmDuplicaDistinta() override;

    void Ok();

    bool premutoOk = false;
    QString DistintaPartenza;
    QString DistintaDestinazione;

private:
    void validaCodice(QLineEdit *codice, QLineEdit *descrizione, bool partenza);
    void rifiuta(const QString &testo, QLineEdit *campo);

    std::unique_ptr<Ui::frmDuplicaDistinta> ui;
};
