#pragma once

#include "controls/ui/DialogoBase.h"

#include <memory>
#include <optional>

namespace Ui {
class frmRIBA;
}

// Where the next RIBA file goes: a folder, remembered with the choice for the next file.
class frmRIBA final : public DialogoBase
{
    Q_OBJECT

public:
    explicit frmRIBA(QWidget *parent = nullptr);
    ~frmRIBA() override;

    void setDesBanca(const QString &testo);
    void setDesAggiuntiva(const QString &testo);
    void LoadControlli();
    void SaveControlli();

    // The confirmed folder, as typed.
    QString PercorsoRiba;

    // Shown modally for the file of a bank list: the folder, or nullopt when the user left
    // without confirming.
    static std::optional<QString> scegli(const QString &desBanca, qint32 distinta, QWidget *parent);
    // The folder proposed before any choice: "RIBA" in the program folder, created.
    static QString CartellaPredefinita();

protected:
    void done(int r) override;

private:
    void Ok();
    void Sfoglia();

    std::unique_ptr<Ui::frmRIBA> ui;
};
