#pragma once

// Base of the components that show a translated element of type T (a text, an image) from
// the framework translation service. Arguments apply to one refresh only.

#include <string>
#include <vector>

#include "config/I18NManager.h"
#include "config/TextFormat.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Reflect.h"
#include "engine/log/Log.h"

namespace Components::I18N {

template <class T>
class I18NPlugin : public engine::Component {
public:
    engine::Ref<T> m_Target;
    std::string m_Key;
    std::vector<std::string> m_Args;  // empty: no arguments

    void Reflect(engine::FieldVisitor& v) override {
        v.Visit("m_Target", m_Target);
        v.Visit("m_Key", m_Key);
        v.Visit("m_Args", m_Args);
    }

    // A new key stores the arguments and refreshes; the same key again does nothing.
    void SetKey(const std::string& key, std::vector<std::string> args = {}) {
        if (key == m_Key)
            return;
        m_Key = key;
        m_Args = std::move(args);
        OnChange();
    }

    // A key the service does not hold leaves the element as it was and logs why.
    void OnChange() {
        if (!m_Key.empty() && m_Target.Get()) {
            try {
                RefreshShow();
            } catch (const I18NException& e) {
                engine::log::Error("{}", e.what());
            }
        }
        m_Args.clear();
    }

    virtual void RefreshShow() = 0;

    std::string GetI18NData() const {
        std::string text = I18NManager::GetInstance().GetI18NData(m_Key);
        if (!m_Args.empty())
            return game::FormatText(text, m_Args);
        return text;
    }

protected:
    // Templates are our layout editor's output: an unset target means "the T beside me".
    void Awake() override {
        if (!m_Target.Get())
            if (T* t = this->template GetComponent<T>())
                m_Target = t;
    }
    void Start() override { OnChange(); }
};

}  // namespace Components::I18N
