/*
 * Times each collected resource and, for invisibility, changes the character's look and puts it
 * back. A plain instance only compares its age with its effective time when asked. An invisible
 * one reads the collector's stack while it is being built, takes over the saved look from the
 * instances there, and leaves a delayed call that restores it. That call works from its own copies
 * and a shared flag, so it does not need the instance to survive.
 */
#include "game/collectibles/CollectibleResourceProcessor.h"

#include "engine/core/GameObject.h"
#include "engine/render/MeshRenderer.h"
#include "engine/time/Time.h"
#include "engine/time/TimeContext.h"
#include "game/collectibles/Collector.h"
#include "game/collectibles/CollectorOwner.h"

CollectibleResourceProcessor::CollectibleResourceProcessor(const CollectibleResource& resource,
                                                           Collector& collector)
    : collector(collector), resource(resource), timeCollected(engine::Time::time()) {}

void CollectibleResourceProcessor::Restart(const CollectibleResource& value) {
    resource = value;
    timeCollected = engine::Time::time();
}

const CollectibleResource* CollectibleResourceProcessor::GetResource() const {
    // A negative time never expires, which covers instantUse as well. The comparison is strict: 5
    // seconds taken at 10 still count at exactly 15 and stop after that.
    if (resource.effectiveTime >= 0.0f && engine::Time::time() - timeCollected > resource.effectiveTime) {
        return nullptr;
    }
    return &resource;
}

namespace {
InvisibilityLook LookOf(const Collector& collector) {
    // Without an owner the look is empty, and the null checks on its parts turn each later step
    // into a no-op.
    const CollectorOwner* owner = collector.Owner();
    return owner ? owner->CollectorLook() : InvisibilityLook{};
}

void SetShown(const engine::Ref<engine::GameObject>& object, bool shown) {
    if (engine::GameObject* o = object.get()) {
        o->SetActive(shown);
    }
}
} // namespace

InvisibleResourceProcessor::InvisibleResourceProcessor(const CollectibleResource& resource,
                                                       Collector& collector)
    : CollectibleResourceProcessor(resource, collector) {
    // The stack must not yet hold this instance, so the collector builds it before pushing. The
    // cast below relies on the stack's key including the type: every entry under an Invisible key
    // came from the factory as this class.
    Collector::ProcessorStack& s = collector.GetProcessorStack(resource);
    if (!s.empty()) {
        // Already invisible: keep the look from before the first instance, and
        // leave restoring it to this newest one.
        auto* top = static_cast<InvisibleResourceProcessor*>(s.back().get());
        originalBodyMaterials = top->originalBodyMaterials;
        originalHatMaterials = top->originalHatMaterials;
        // Calls off the restores still pending. With 6 seconds each, taken at 0 and 4, the first
        // call fires at 6 and does nothing, and the second restores the look at 10.
        for (auto& p : s) {
            *static_cast<InvisibleResourceProcessor&>(*p).canTurnVisible = false;
        }
    } else {
        const InvisibilityLook look = LookOf(collector);
        if (const engine::MeshRenderer* body = look.body.get()) {
            originalBodyMaterials = body->materials;
        }
        if (const engine::MeshRenderer* hat = look.hat.get()) {
            originalHatMaterials = hat->materials;
        }
    }
    // Must follow the saving above, or the outline materials would be recorded as the original
    // look.
    TurnInvisible();
    DelayedTurnVisible(resource.effectiveTime);
}

void InvisibleResourceProcessor::TurnInvisible() {
    InvisibilityLook look = LookOf(GetCollector());
    if (engine::MeshRenderer* body = look.body.get()) {
        // The player keeps an outline to steer by, while other characters get an empty material
        // list for the body.
        body->materials = GetCollector().IsPlayer() ? look.bodyOutline : std::vector<engine::MaterialPtr>{};
    }
    if (engine::MeshRenderer* hat = look.hat.get()) {
        hat->materials = look.hatOutline;
    }
    SetShown(look.tongue, false);
    SetShown(look.shadow, false);
}

void InvisibleResourceProcessor::DelayedTurnVisible(float time) {
    // Owned by no component, so it runs on while the character's object is
    // disabled; it holds only references that go null with their objects.
    InvisibilityLook look = LookOf(GetCollector());
    // Captures the flag by shared pointer and the materials by value, not this. When the collector
    // is reset or drops the instance, the flag stays true and the look still comes back on time.
    engine::TimeContext::Current().delayedCalls.Invoke(0, "TurnVisible", time,
                                                       [look = std::move(look), flag = canTurnVisible,
                                                        body = originalBodyMaterials,
                                                        hat = originalHatMaterials] {
                                                           if (!*flag) {
                                                               return;
                                                           }
                                                           if (engine::MeshRenderer* b = look.body.get()) {
                                                               b->materials = body;
                                                           }
                                                           if (engine::MeshRenderer* h = look.hat.get()) {
                                                               h->materials = hat;
                                                           }
                                                           SetShown(look.tongue, true);
                                                           SetShown(look.shadow, true);
                                                       });
}

std::unique_ptr<CollectibleResourceProcessor>
CollectibleResourceProcessorFactory::GetProcessor(const CollectibleResource& resource, Collector& collector) {
    // Building an invisible instance changes the character's look at once, so call this only for a
    // resource that is really being granted.
    if (resource.collectibleType == CollectibleType::Invisible) {
        return std::make_unique<InvisibleResourceProcessor>(resource, collector);
    }
    return std::make_unique<CollectibleResourceProcessor>(resource, collector);
}
