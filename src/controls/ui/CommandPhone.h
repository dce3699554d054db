#pragma once

#include <QPointer>
#include <QUrl>
#include <QWidget>

#include <functional>
#include <memory>

class QMenu;
class QToolButton;

namespace Contatti {
class CombinatoreTelefonico;
}

// The telephone button beside a telephone, fax or mobile field: calls the number through the
// program registered for "skype:" links, or dials it through the speakers; its settings item
// opens the dialler's settings window (frmParametriPhone) when the program has it.
class CommandPhone : public QWidget
{
    Q_OBJECT

public:
    explicit CommandPhone(QWidget *parent = nullptr);
    ~CommandPhone() override;

    QPointer<QWidget> TextboxTelefono;

    // Opens a link (the desktop's handler; replaced in tests).
    std::function<bool(const QUrl &)> apri;
    Contatti::CombinatoreTelefonico &combinatore() const { return *m_combinatore; }

    QToolButton *pulsante() const { return m_cmd; }
    QMenu *menu() const { return m_menu; }

private:
    void chiamaSkype();
    void componi();
    void parametri();
    // Empty number: the warning, focus back on the field.
    bool numeroPresente(const QString &messaggio, const QString &titolo);

    QToolButton *m_cmd;
    QMenu *m_menu;
    std::unique_ptr<Contatti::CombinatoreTelefonico> m_combinatore;
};
