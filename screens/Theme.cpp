#include "Theme.h"

#include <QApplication>

void Theme::apply(QApplication& application)
{
    application.setStyleSheet(QStringLiteral(R"(
        QWidget { background: #12171c; color: #e9eef2; }
        QPushButton {
            background: #26313b; border: none; border-radius: 16px;
            font-size: 26pt; font-weight: 600; min-height: 56px; padding: 4px;
        }
        QPushButton:pressed { background: #3e7aa1; }
        QPushButton#callKey, QPushButton#callOnceKey, QPushButton#callTwiceKey { background: #1d7a3c; }
        QPushButton#callKey:pressed, QPushButton#callOnceKey:pressed, QPushButton#callTwiceKey:pressed { background: #2fb35c; }
        QPushButton#tone1750Key, QPushButton#tone2135Key { background: #7a4a14; }
        QPushButton[dimmed="true"] { color: #5c6873; }
        QPushButton[sounding="true"] { background: #3e7aa1; color: #ffffff; }
        QPushButton#tone1750Key:pressed, QPushButton#tone2135Key:pressed { background: #c7781f; }
        QPushButton#contactsKey, QPushButton#callKey, QPushButton#callOnceKey, QPushButton#callTwiceKey,
        QPushButton#tone1750Key, QPushButton#tone2135Key, QPushButton#resetButton, QPushButton#saveButton,
        QPushButton#versionButton, QPushButton#openFileButton, QPushButton#cancelButton,
        QPushButton#backButton { font-size: 17pt; }
        QLineEdit#searchField {
            font-size: 16pt; padding: 8px 12px; border-radius: 12px; background: #1b2229;
            border: 1px solid #2f3b46; color: #e9eef2;
        }
        QListView#peopleList, QListWidget#numbersList { font-size: 17pt; border: none; }
        QListView#peopleList::item, QListWidget#numbersList::item { padding: 14px 8px; border-bottom: 1px solid #222c35; }
        QListView#peopleList::item:selected, QListWidget#numbersList::item:selected { background: #3e7aa1; }
        QLabel#personLabel { font-size: 20pt; font-weight: 600; }
        QLabel#emptyLabel { color: #9fb0bd; }
        QLabel#numbersLabel {
            background: #0a1a10; color: #7cf59a; border: 2px solid #1f3b2a; border-radius: 12px;
            padding: 10px 14px;
        }
        QLabel#numbersLabel[refused="true"] { border-color: #c0392b; }
        QLabel#saveStatusLabel { color: #7cf59a; }
        QLabel#saveStatusLabel[failed="true"] { color: #ff8a7a; }
        QLabel#titleLabel { font-size: 30pt; font-weight: 700; }
        QLabel#descriptionLabel { font-size: 14pt; color: #9fb0bd; }
        QLabel { font-size: 14pt; }
        QSlider::groove:horizontal { height: 8px; background: #26313b; border-radius: 4px; }
        QSlider::sub-page:horizontal { background: #3e7aa1; border-radius: 4px; }
        QSlider::handle:horizontal { background: #e9eef2; width: 28px; margin: -10px 0; border-radius: 14px; }
        QTabWidget::pane { border: none; }
        QTabBar::tab { background: #1b2229; padding: 12px 0; font-size: 13pt; }
        QTabBar::tab:selected { color: #7cf59a; background: #222c35; }
    )"));
}
