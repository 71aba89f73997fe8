// A view that the start does not show, in a script chunk of its own: `preload` fetches the
// chunk (once), `loaded` says whether it has arrived, and `View` draws the component. The
// shell fetches these chunks once the library has loaded and changes to such a view only once
// its chunk is there, so `View` always draws at once, as a component of the main script would.
import { lazy, type ComponentType } from "react";

export interface Loadable {
  preload: () => Promise<unknown>;
  loaded: () => boolean;
}

export interface LaterView<P extends object> extends Loadable {
  View: ComponentType<P>;
}

export function laterView<P extends object>(
  load: () => Promise<{ default: ComponentType<P> }>,
): LaterView<P> {
  let component: ComponentType<P> | null = null;
  let pending: Promise<unknown> | null = null;
  const preload = () =>
    (pending ??= load().then((module) => {
      component = module.default;
    }));
  // Only reached if something draws the view before its chunk has arrived.
  const Waiting = lazy(async () => {
    await preload();
    return { default: component! };
  });
  function View(props: P) {
    const Loaded = component;
    return Loaded ? <Loaded {...props} /> : <Waiting {...props} />;
  }
  return { View, preload, loaded: () => component !== null };
}

// Runs `change` at once when every view is loaded, else once they have arrived.
export function afterLoading(views: Loadable[], change: () => void) {
  if (views.every((view) => view.loaded())) {
    change();
    return;
  }
  Promise.all(views.map((view) => view.preload())).then(change, (error: unknown) =>
    console.error("a view's script did not load:", error),
  );
}
