// The types of postcss.config.js, whose plugins the style tests run.
import type { AcceptedPlugin, Plugin } from "postcss";

export declare const withoutProseEscape: Plugin;
declare const config: { plugins: AcceptedPlugin[] };
export default config;
