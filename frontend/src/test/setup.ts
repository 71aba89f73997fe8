// Test set-up shared by every component test.
import "@testing-library/jest-dom/vitest";
